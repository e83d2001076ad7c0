#include "core/DerivedResults.h"

#include "core/GeometryRun.h"
#include "core/ResultFile.h"
#include "core/base/Precision.h"

#include <cmath>
#include <numbers>

namespace quorvane {

namespace {

constexpr Ext kPi = std::numbers::pi_v<long double>;

// What needs only the inputs, the pressure drop and the outlet average.
void FillFromEnds(DerivedResults& d, const CalculationInputs& in, double inletPressure,
                  double averageTemperature) {
    d.inletPressureKgfCm2 = inletPressure;
    d.inletPressureMPa = Store(Ext(inletPressure) * kMegapascalPerKgfCm2);
    d.outletAverageTemperature = averageTemperature;
    d.temperatureRise = Store(Ext(averageTemperature) - in.InitialTemperature);
    const Ext q = in.FlowRate; // cm3/s
    const GapGeometry g = GeometryOf(in);
    const Ext length = g.length; // cm
    switch (g.shape) {
    case GapShape::Slit:
    case GapShape::TaperedSlit: {
        const Ext w = g.width;
        const Ext inlet = g.opening;
        const Ext outlet = g.shape == GapShape::Slit ? inlet : Ext(g.outletOpening);
        d.apparentWallShearRate = Store(6 * q / (w * outlet * outlet));
        d.residenceTime = Store(w * (inlet + outlet) / 2 * length / q);
        break;
    }
    case GapShape::Tube: {
        const Ext r = g.radius;
        d.apparentWallShearRate = Store(4 * q / (kPi * r * r * r));
        d.residenceTime = Store(kPi * r * r * length / q);
        break;
    }
    case GapShape::Annulus: {
        const Ext ri = g.innerRadius;
        const Ext ro = g.outerRadius;
        d.apparentWallShearRate = Store(6 * q / (kPi * (ro + ri) * (ro - ri) * (ro - ri)));
        d.residenceTime = Store(kPi * (ro * ro - ri * ri) * length / q);
        break;
    }
    }
    // Pressure drop in Pa times the flow in m3/s.
    const Ext pressurePa =
        Ext(inletPressure) * kGramForcePerKilogramForce * kPascalPerGramForcePerCm2;
    // cm3/s -> m3/s
    d.viscousDissipation = Store(pressurePa * q * 1e-6L);
    // rho cp in J/(m3.K): g/cm3 -> kg/m3, cal/(g.degC) -> J/(kg.K).
    const Ext heatCapacity = Ext(in.Density) * kGramsPerKilogram * Ext(in.SpecificHeat) *
                             kJoulePerCalorie * kGramsPerKilogram;
    d.adiabaticTemperatureRise = Store(pressurePa / heatCapacity);
}

// The work that slip's friction does on one wall over its whole area, in W: the shear stress
// times the slip velocity there, times the wall's perimeter, integrated down the channel by the
// trapezoid rule. Zero where the melt sticks.
Ext WallFriction(const StationTable& t, const std::vector<StationFlow>& flow, bool firstWall,
                 Ext perimeter) {
    if (flow.size() != static_cast<std::size_t>(t.stationCount()))
        return 0;
    const auto power = [&](int s) { // Pa x cm/s
        const StationFlow& f = flow[static_cast<std::size_t>(s - 1)];
        const Ext stress = firstWall ? f.wallShearStress1 : f.wallShearStress2;
        const Ext slip = firstWall ? f.slipVelocity1 : f.slipVelocity2;
        return std::fabs(stress) * kPascalPerGramForcePerCm2 * std::fabs(slip);
    };
    Ext integral = 0;
    for (int s = 2; s <= t.stationCount(); ++s)
        integral += (power(s - 1) + power(s)) / 2 * (Ext(t.z(s)) - t.z(s - 1));
    // cm/s x cm x cm -> m/s x m x m.
    return integral * perimeter * 1e-6L;
}

// Heat into the melt through one wall over its whole area, in W: the conduction -k dT/dn with n
// the distance from the wall into the melt (one-sided difference, second order in the node
// spacing), times the wall's perimeter, integrated down the channel by the trapezoid rule, less
// the friction of slip on the wall (WallFriction). That friction is released on the wall's
// face; a wall held at its temperature takes all of it up, so that it gives the melt that much
// less than the melt takes in by conduction (or removes that much more). Nothing for a tube's
// wall 1, its axis.
std::optional<double> WallHeatFlow(const CalculationInputs& in, const StationTable& t,
                                   const std::vector<StationFlow>& flow, bool firstWall) {
    const GapGeometry g = GeometryOf(in);
    Ext perimeter = g.width;
    if (g.shape == GapShape::Tube) {
        if (firstWall)
            return std::nullopt;
        perimeter = 2 * kPi * g.radius;
    } else if (g.shape == GapShape::Annulus) {
        perimeter = 2 * kPi * (firstWall ? g.innerRadius : g.outerRadius);
    }
    const int n = t.nodeCount();
    const int wall = firstWall ? 1 : n;
    const int next = firstWall ? 2 : n - 1;
    const int third = firstWall ? 3 : n - 2;
    Ext integral = 0;
    Ext previous = 0;
    for (int s = 1; s <= t.stationCount(); ++s) {
        const Ext dy = Ext(GapSize(g, t.z(s))) / (n - 1);
        // d T / d(distance into the melt) at the wall; the flux into the melt is -k times it.
        const Ext gradient =
            n >= 3 ? (-3 * Ext(t.temperature(wall, s)) + 4 * Ext(t.temperature(next, s)) -
                      Ext(t.temperature(third, s))) /
                         (2 * dy)
                   : (Ext(t.temperature(next, s)) - t.temperature(wall, s)) / dy;
        const Ext flux = -Ext(in.ThermalConductivity) * gradient; // cal/(cm2.s)
        if (s > 1)
            integral += (previous + flux) / 2 * (Ext(t.z(s)) - t.z(s - 1));
        previous = flux;
    }
    return Store(integral * perimeter * kJoulePerCalorie -
                 WallFriction(t, flow, firstWall, perimeter));
}

} // namespace

const DerivedQuantity* FindDerivedQuantity(std::string_view name) {
    for (const DerivedQuantity& q : kDerivedQuantities)
        if (q.name == name)
            return &q;
    return nullptr;
}

DerivedResults ComputeDerivedResults(const CalculationInputs& in, const StationTable& t,
                                     const std::vector<StationFlow>& flow,
                                     double averageTemperature) {
    DerivedResults d;
    FillFromEnds(d, in, t.pressure(1), averageTemperature);

    const auto hottest = [&](int first, int last, std::optional<double>& temperature,
                             std::optional<double>& height, std::optional<double>& position) {
        if (first > last)
            return;
        int hotNode = first;
        int hotStation = 1;
        for (int s = 1; s <= t.stationCount(); ++s)
            for (int i = first; i <= last; ++i)
                if (t.temperature(i, s) > t.temperature(hotNode, hotStation)) {
                    hotNode = i;
                    hotStation = s;
                }
        temperature = t.temperature(hotNode, hotStation);
        height = t.z(hotStation);
        position = Store(Ext(GapSize(GeometryOf(in), t.z(hotStation))) * (hotNode - 1) /
                         (t.nodeCount() - 1));
    };
    hottest(1, t.nodeCount(), d.maximumTemperature, d.maximumTemperatureHeight,
            d.maximumTemperaturePosition);
    hottest(2, t.nodeCount() - 1, d.interiorMaximumTemperature, d.interiorMaximumTemperatureHeight,
            d.interiorMaximumTemperaturePosition);

    if (!flow.empty()) {
        const StationFlow& inlet = flow.front();
        const StationFlow& outlet = flow.back();
        d.wallShearRate1Inlet = std::fabs(inlet.wallShearRate1);
        d.wallShearRate2Inlet = std::fabs(inlet.wallShearRate2);
        d.wallShearRate1Outlet = std::fabs(outlet.wallShearRate1);
        d.wallShearRate2Outlet = std::fabs(outlet.wallShearRate2);
        const auto pascal = [](double gfcm2) {
            return Store(std::fabs(Ext(gfcm2)) * kPascalPerGramForcePerCm2);
        };
        d.wallShearStress1Inlet = pascal(inlet.wallShearStress1);
        d.wallShearStress2Inlet = pascal(inlet.wallShearStress2);
        d.wallShearStress1Outlet = pascal(outlet.wallShearStress1);
        d.wallShearStress2Outlet = pascal(outlet.wallShearStress2);
        d.slipVelocity1Inlet = inlet.slipVelocity1;
        d.slipVelocity2Inlet = inlet.slipVelocity2;
        d.slipVelocity1Outlet = outlet.slipVelocity1;
        d.slipVelocity2Outlet = outlet.slipVelocity2;
        if (ShapeOf(in) == GapShape::Tube)
            for (const DerivedMember member :
                 {&DerivedResults::wallShearRate1Inlet, &DerivedResults::wallShearRate1Outlet,
                  &DerivedResults::wallShearStress1Inlet, &DerivedResults::wallShearStress1Outlet,
                  &DerivedResults::slipVelocity1Inlet, &DerivedResults::slipVelocity1Outlet})
                d.*member = std::nullopt;
    }
    d.wallHeatFlow1 = WallHeatFlow(in, t, flow, true);
    d.wallHeatFlow2 = WallHeatFlow(in, t, flow, false);
    // rho cp Q in W/K: g/cm3 x cal/(g.K) x cm3/s = cal/(s.K).
    const Ext enthalpyGain = Ext(in.Density) * in.SpecificHeat * in.FlowRate * kJoulePerCalorie *
                             (Ext(averageTemperature) - in.InitialTemperature);
    d.energyImbalance =
        Store(Ext(*d.wallHeatFlow1) + *d.wallHeatFlow2 + *d.viscousDissipation - enthalpyGain);
    return d;
}

DerivedResults RunAndDerive(const CalculationInputs& inputs, const SolverSettings& settings) {
    const MarchResult run = SolveRunFlow(inputs, settings);
    return ComputeDerivedResults(inputs, *run.table, run.flow, OutletAverageTemperature(run));
}

DerivedResults DerivedResultsOfFile(const ResultContents& file) {
    DerivedResults d;
    if (!file.stations.empty())
        FillFromEnds(d, file.inputs, file.stations.front().pressure, file.averageTemperature);
    return d;
}

} // namespace quorvane
