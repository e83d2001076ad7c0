// The derived results against hand calculations: a Newtonian, temperature-independent melt
// (plane Poiseuille flow) and the energy balance of the default run.

#include "core/DerivedResults.h"
#include "core/FlowSolver.h"
#include "core/ResultFile.h"
#include "core/RunReproduction.h"
#include "tests/support/Inputs.h"

#include <gtest/gtest.h>

#include <cmath>

namespace quorvane {
namespace {

DerivedResults Derive(const CalculationInputs& in) {
    const MarchResult run = SolveSlitFlow(in);
    return ComputeDerivedResults(in, *run.table, run.flow, FlowAveragedTemperature(*run.table));
}

// No shear thinning (A = 0) and no temperature shift (aT = exp(0) = 1): viscosity Eta0 at
// every node, and with a conductivity this high the melt stays at its walls' temperature.
CalculationInputs Newtonian() {
    CalculationInputs in = testing::DefaultInputs();
    in.SutterbyA = 0;
    in.ShiftAA = 0;
    in.ShiftBB = 0;
    in.ThermalConductivity = 10;
    in.WallTemperature1 = in.WallTemperature2 = in.InitialTemperature = 250;
    in.LayerCount = 40;
    return in;
}

TEST(DerivedResults, NewtonianFlowMatchesHandCalculations) {
    const CalculationInputs in = Newtonian();
    const DerivedResults d = Derive(in);
    const double q = in.FlowRate, w = in.SlitWidth, h = in.SlitOpening, l = in.SlitHeight;
    const double eta = in.SutterbyEta0;

    // dp/dz = 12 eta Q / (W H^3) in gf/cm2 per cm, and the wall stress is H dp/dz / 2.
    const double gradient = 12 * eta * q / (w * h * h * h);
    EXPECT_NEAR(*d.inletPressureKgfCm2, gradient * l / 1000, 0.005 * gradient * l / 1000);
    EXPECT_DOUBLE_EQ(*d.inletPressureMPa, *d.inletPressureKgfCm2 * 0.0980665);
    const double wallStressPa = h * gradient / 2 * 98.0665;
    for (const auto& stress : {d.wallShearStress1Inlet, d.wallShearStress2Inlet,
                               d.wallShearStress1Outlet, d.wallShearStress2Outlet})
        EXPECT_NEAR(*stress, wallStressPa, 0.005 * wallStressPa);
    // The parabola's wall shear rate is 6 Q / (W H^2): the apparent one, exact for a
    // Newtonian melt.
    const double wallRate = 6 * q / (w * h * h);
    EXPECT_DOUBLE_EQ(*d.apparentWallShearRate, wallRate);
    for (const auto& rate : {d.wallShearRate1Inlet, d.wallShearRate2Inlet, d.wallShearRate1Outlet,
                             d.wallShearRate2Outlet})
        EXPECT_NEAR(*rate, wallRate, 0.005 * wallRate);
    EXPECT_DOUBLE_EQ(*d.residenceTime, w * h * l / q);
    // Dissipation: pressure drop in Pa times flow in m3/s.
    EXPECT_NEAR(*d.viscousDissipation, *d.inletPressureKgfCm2 * 98066.5 * q * 1e-6, 1e-9);
    // Adiabatic rise: Pa / (rho cp in J/(m3.K)).
    EXPECT_NEAR(*d.adiabaticTemperatureRise,
                *d.inletPressureKgfCm2 * 98066.5 / (in.Density * 1000 * in.SpecificHeat * 4184),
                1e-12);
    EXPECT_NEAR(*d.temperatureRise, 0.0, 0.01);
}

// Energy balance of the default case: what the melt carries out above what it brought in is
// the heat through both walls plus the viscous dissipation. The wall gradients near the inlet
// need a fine grid (on the default 20 x 50 the balance closes to 2.5 % of the dissipation).
TEST(DerivedResults, WallHeatFlowsAndDissipationBalanceTheEnthalpyRise) {
    CalculationInputs in = testing::DefaultInputs();
    in.LayerCount = 80;
    in.HeightDivisionCount = 200;
    const DerivedResults d = Derive(in);
    const double carried = in.Density * in.SpecificHeat * in.FlowRate *
                           (*d.outletAverageTemperature - in.InitialTemperature) * 4.184; // W
    const double supplied = *d.wallHeatFlow1 + *d.wallHeatFlow2 + *d.viscousDissipation;
    EXPECT_NEAR(carried, supplied, 0.003 * *d.viscousDissipation);
    // Wall 1 at 290 degC heats the melt that enters at 285; wall 2 at 280 cools it.
    EXPECT_GT(*d.wallHeatFlow1, 0.0);
    EXPECT_LT(*d.wallHeatFlow2, 0.0);
}

// In the default run no interior node gets hotter than wall 1: the hottest point is wall 1
// itself, first reached at station 2 (1 cm), where the walls take their temperatures.
TEST(DerivedResults, HottestPointOfTheDefaultRunIsWallOne) {
    const DerivedResults d = Derive(testing::DefaultInputs());
    EXPECT_EQ(*d.maximumTemperature, 290.0);
    EXPECT_EQ(*d.maximumTemperaturePosition, 0.0);
    EXPECT_EQ(*d.maximumTemperatureHeight, 1.0);
}

// A result file keeps what needs only the inputs, the inlet pressure and the outlet average.
TEST(DerivedResults, FromAFileAsRoundedThere) {
    const CalculationInputs in = testing::DefaultInputs();
    const MarchResult run = SolveSlitFlow(in);
    const double average = FlowAveragedTemperature(*run.table);
    const ResultContents file =
        ParseResultFile(FormatInputEcho(in, '.') + FormatResultTables(*run.table, average, '.'));
    const DerivedResults d = DerivedResultsOfFile(file);
    EXPECT_EQ(*d.inletPressureKgfCm2, 113.9);
    EXPECT_EQ(*d.outletAverageTemperature, 286.0);
    EXPECT_NEAR(*d.temperatureRise, 1.0, 1e-12);
    EXPECT_DOUBLE_EQ(*d.residenceTime, 138.16 * 0.32 * 50.0 / 103.0);
    EXPECT_FALSE(d.maximumTemperature);
    EXPECT_FALSE(d.wallShearStress1Inlet);
    EXPECT_FALSE(d.wallHeatFlow1);
}

// A file's run made again from its echo: exact when the echo holds the inputs as they were,
// and then the derived results are those of the original run.
TEST(ReproduceRun, RunMadeAgainFromTheEchoIsCheckedAgainstTheFile) {
    for (const char sep : {'.', ','}) {
        const CalculationInputs in = testing::DefaultInputs();
        const MarchResult run = SolveSlitFlow(in);
        const double average = FlowAveragedTemperature(*run.table);
        const std::string bytes =
            FormatInputEcho(in, sep) + FormatResultTables(*run.table, average, sep);
        const auto again = ReproduceRun(ParseResultFile(bytes), bytes);
        ASSERT_TRUE(again);
        EXPECT_TRUE(again->exact) << sep;
        const DerivedResults original = ComputeDerivedResults(in, *run.table, run.flow, average);
        for (const DerivedQuantity& q : kDerivedQuantities)
            EXPECT_EQ(original.*q.member, again->results.*q.member) << q.name;
    }
    // A flow rate the echo rounds (103.004 is written 103.00) runs again close but not exact.
    CalculationInputs in = testing::DefaultInputs();
    in.FlowRate = 103.004;
    const MarchResult run = SolveSlitFlow(in);
    const double average = FlowAveragedTemperature(*run.table);
    const std::string bytes =
        FormatInputEcho(in, '.') + FormatResultTables(*run.table, average, '.');
    const auto again = ReproduceRun(ParseResultFile(bytes), bytes);
    ASSERT_TRUE(again);
    EXPECT_FALSE(again->exact);
}

TEST(DerivedResults, EveryNameIsSnakeCaseWithItsUnitLastAndFound) {
    for (const DerivedQuantity& q : kDerivedQuantities) {
        EXPECT_EQ(&q, FindDerivedQuantity(q.name));
        for (const char c : q.name)
            EXPECT_TRUE((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_') << q.name;
    }
    for (const char* required :
         {"inlet_pressure_kgf_cm2", "inlet_pressure_mpa", "outlet_average_temperature_c",
          "temperature_rise_c", "maximum_temperature_c", "residence_time_s"})
        EXPECT_NE(nullptr, FindDerivedQuantity(required)) << required;
}

} // namespace
} // namespace quorvane
