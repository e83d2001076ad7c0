#pragma once
// The numbers engineers ask of a finished run, worked out once from the run: the pressure drop
// in kgf/cm2 and MPa, the outlet temperature and its rise, the hottest point, the shear rate and
// stress at both walls at the inlet and the outlet, the apparent wall shear rate, the residence
// time, the viscous dissipation with its adiabatic temperature rise, and the heat flow through
// each wall, and the melt's slip velocity on each wall at the inlet and the outlet. Each
// geometry has its own apparent wall shear rate and volume; a tube's one wall is wall 2 (node 1
// lies on its axis), and its wall-1 quantities are empty. The batch tool's summary, its JSON and
// the windows iterate kDerivedQuantities. The result file does not change.
//
// Names are snake case with the unit last. Stresses, powers and pressures are in SI (with the
// pressure also in the program's kgf/cm2); temperatures in degC, lengths in cm as the inputs.

#include "core/CalculationInputs.h"
#include "core/ResultReader.h"
#include "core/SolverSettings.h"
#include "core/StationTable.h"
#include "core/base/Units.h"
#include "core/material/Quantity.h"

#include <array>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace quorvane {

struct DerivedResults {
    std::optional<double> inletPressureKgfCm2;        // pressure drop, outlet = 0
    std::optional<double> inletPressureMPa;           // the same in MPa
    std::optional<double> outletAverageTemperature;   // flow-averaged at the outlet, degC
    std::optional<double> temperatureRise;            // over the inlet temperature, K
    std::optional<double> maximumTemperature;         // degC, anywhere in the melt
    std::optional<double> maximumTemperatureHeight;   // cm below the inlet
    std::optional<double> maximumTemperaturePosition; // cm from wall 1 across the gap
    std::optional<double> wallShearRate1Inlet;        // |dV/dy| at wall 1, 1/s
    std::optional<double> wallShearRate2Inlet;
    std::optional<double> wallShearRate1Outlet;
    std::optional<double> wallShearRate2Outlet;
    std::optional<double> wallShearStress1Inlet; // |tau| at wall 1, Pa
    std::optional<double> wallShearStress2Inlet;
    std::optional<double> wallShearStress1Outlet;
    std::optional<double> wallShearStress2Outlet;
    // 1/s: slit 6 Q / (W H^2), tapered slit the same at the outlet's opening, tube
    // 4 Q / (pi R^3), annulus the slit's with W = pi (Ro + Ri) and H = Ro - Ri.
    std::optional<double> apparentWallShearRate;
    std::optional<double> residenceTime; // the channel's volume over the flow rate, s
    // Pressure drop x flow rate, W: all the work the pressure does, dissipated in the melt
    // and, where it slips, as friction on the walls (shear stress x slip velocity).
    std::optional<double> viscousDissipation;
    std::optional<double> adiabaticTemperatureRise; // pressure drop / (rho cp), K
    // Into the melt through wall 1 over the whole wall, W: the conduction at the wall less the
    // friction of slip there, which the wall, held at its temperature, takes up.
    std::optional<double> wallHeatFlow1;
    std::optional<double> wallHeatFlow2; // the same through wall 2, W
    // The hottest node inside the melt, the walls' nodes left out (maximumTemperature may be a
    // wall's own temperature): degC, cm below the inlet, cm from wall 1.
    std::optional<double> interiorMaximumTemperature;
    std::optional<double> interiorMaximumTemperatureHeight;
    std::optional<double> interiorMaximumTemperaturePosition;
    // Heat in through both walls plus the viscous dissipation, less the enthalpy the flow
    // gains (rho cp Q times the rise of the flow-averaged temperature), W: what the march's
    // energy balance leaves open. With slip the friction counts in the dissipation and in
    // the walls' heat flows, and cancels.
    std::optional<double> energyImbalance;
    std::optional<double> slipVelocity1Inlet; // the melt's velocity on wall 1, cm/s
    std::optional<double> slipVelocity2Inlet;
    std::optional<double> slipVelocity1Outlet;
    std::optional<double> slipVelocity2Outlet;
};

// The kind of quantity, for a window that shows values in the program's units or in SI.
enum class DerivedKind {
    Pressure,              // kgf/cm2 or MPa
    Temperature,           // degC
    TemperatureDifference, // K
    Length,                // cm
    ShearRate,             // 1/s
    Stress,                // Pa (program: gf/cm2)
    Time,                  // s
    Power,                 // W (program: cal/s)
    Velocity,              // cm/s (SI: m/s)
};

struct DerivedQuantity {
    std::string_view name;    // the machine name: summary column, JSON key
    std::string_view caption; // words for a window
    DerivedKind kind;
    std::optional<double> DerivedResults::*member;
};

inline constexpr std::array<DerivedQuantity, 29> kDerivedQuantities = {{
    {"inlet_pressure_kgf_cm2", "Inlet pressure (pressure drop)", DerivedKind::Pressure,
     &DerivedResults::inletPressureKgfCm2},
    {"inlet_pressure_mpa", "Inlet pressure (pressure drop)", DerivedKind::Pressure,
     &DerivedResults::inletPressureMPa},
    {"outlet_average_temperature_c", "Outlet temperature, flow-averaged", DerivedKind::Temperature,
     &DerivedResults::outletAverageTemperature},
    {"temperature_rise_c", "Temperature rise over the inlet", DerivedKind::TemperatureDifference,
     &DerivedResults::temperatureRise},
    {"maximum_temperature_c", "Highest temperature, walls included", DerivedKind::Temperature,
     &DerivedResults::maximumTemperature},
    {"maximum_temperature_height_cm", "  at height below the inlet", DerivedKind::Length,
     &DerivedResults::maximumTemperatureHeight},
    {"maximum_temperature_position_cm", "  at distance from wall 1", DerivedKind::Length,
     &DerivedResults::maximumTemperaturePosition},
    {"wall_1_shear_rate_inlet_1_s", "Wall 1 shear rate at the inlet", DerivedKind::ShearRate,
     &DerivedResults::wallShearRate1Inlet},
    {"wall_2_shear_rate_inlet_1_s", "Wall 2 shear rate at the inlet", DerivedKind::ShearRate,
     &DerivedResults::wallShearRate2Inlet},
    {"wall_1_shear_rate_outlet_1_s", "Wall 1 shear rate at the outlet", DerivedKind::ShearRate,
     &DerivedResults::wallShearRate1Outlet},
    {"wall_2_shear_rate_outlet_1_s", "Wall 2 shear rate at the outlet", DerivedKind::ShearRate,
     &DerivedResults::wallShearRate2Outlet},
    {"wall_1_shear_stress_inlet_pa", "Wall 1 shear stress at the inlet", DerivedKind::Stress,
     &DerivedResults::wallShearStress1Inlet},
    {"wall_2_shear_stress_inlet_pa", "Wall 2 shear stress at the inlet", DerivedKind::Stress,
     &DerivedResults::wallShearStress2Inlet},
    {"wall_1_shear_stress_outlet_pa", "Wall 1 shear stress at the outlet", DerivedKind::Stress,
     &DerivedResults::wallShearStress1Outlet},
    {"wall_2_shear_stress_outlet_pa", "Wall 2 shear stress at the outlet", DerivedKind::Stress,
     &DerivedResults::wallShearStress2Outlet},
    {"apparent_wall_shear_rate_1_s", "Apparent wall shear rate", DerivedKind::ShearRate,
     &DerivedResults::apparentWallShearRate},
    {"residence_time_s", "Mean residence time", DerivedKind::Time, &DerivedResults::residenceTime},
    {"viscous_dissipation_w", "Viscous dissipation (pressure drop x flow rate)", DerivedKind::Power,
     &DerivedResults::viscousDissipation},
    {"adiabatic_temperature_rise_c", "Adiabatic temperature rise",
     DerivedKind::TemperatureDifference, &DerivedResults::adiabaticTemperatureRise},
    {"wall_1_heat_flow_w", "Heat flow into the melt through wall 1", DerivedKind::Power,
     &DerivedResults::wallHeatFlow1},
    {"wall_2_heat_flow_w", "Heat flow into the melt through wall 2", DerivedKind::Power,
     &DerivedResults::wallHeatFlow2},
    {"interior_peak_temperature_c", "Hottest point inside the melt, walls left out",
     DerivedKind::Temperature, &DerivedResults::interiorMaximumTemperature},
    {"interior_peak_height_cm", "  its height below the inlet", DerivedKind::Length,
     &DerivedResults::interiorMaximumTemperatureHeight},
    {"interior_peak_position_cm", "  its distance from wall 1", DerivedKind::Length,
     &DerivedResults::interiorMaximumTemperaturePosition},
    {"energy_imbalance_w", "Energy imbalance: heat in + dissipation - enthalpy gained",
     DerivedKind::Power, &DerivedResults::energyImbalance},
    {"wall_1_slip_velocity_inlet_cm_s", "Wall 1 slip velocity at the inlet", DerivedKind::Velocity,
     &DerivedResults::slipVelocity1Inlet},
    {"wall_2_slip_velocity_inlet_cm_s", "Wall 2 slip velocity at the inlet", DerivedKind::Velocity,
     &DerivedResults::slipVelocity2Inlet},
    {"wall_1_slip_velocity_outlet_cm_s", "Wall 1 slip velocity at the outlet",
     DerivedKind::Velocity, &DerivedResults::slipVelocity1Outlet},
    {"wall_2_slip_velocity_outlet_cm_s", "Wall 2 slip velocity at the outlet",
     DerivedKind::Velocity, &DerivedResults::slipVelocity2Outlet},
}};

// The quantity called `name`, if any.
const DerivedQuantity* FindDerivedQuantity(std::string_view name);

// A member of DerivedResults.
using DerivedMember = std::optional<double> DerivedResults::*;

// The quantity held by `member`; every member has one.
constexpr const DerivedQuantity& DerivedQuantityOf(DerivedMember member) {
    for (const DerivedQuantity& q : kDerivedQuantities)
        if (q.member == member)
            return q;
    throw std::logic_error("a member of DerivedResults without its quantity");
}

// Everything, from a finished run: its inputs, its station table, the wall data of every
// station (StationFlow, one per station) and its flow-averaged outlet temperature.
DerivedResults ComputeDerivedResults(const CalculationInputs& inputs, const StationTable& table,
                                     const std::vector<StationFlow>& flow,
                                     double averageTemperature);

// The march of `inputs` with `settings` (no file written) and its derived results. Throws what
// SolveSlitFlow throws.
DerivedResults RunAndDerive(const CalculationInputs& inputs, const SolverSettings& settings);

// What a finished result file still tells: the quantities that need only its inputs, its
// inlet pressure and its outlet average (the others need the march and stay empty).
DerivedResults DerivedResultsOfFile(const ResultContents& file);

// 1 kgf/cm2 = 1000 gf/cm2 = 0.0980665 MPa.
inline constexpr double kMegapascalPerKgfCm2 = static_cast<double>(kGramForcePerKilogramForce) *
                                               kPascalPerGramForcePerCm2 / kPascalPerMegapascal;

} // namespace quorvane
