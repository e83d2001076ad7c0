// The derived results against hand calculations: a Newtonian, temperature-independent melt
// (plane Poiseuille flow) and the energy balance of the default run.

#include "core/DerivedResults.h"
#include "core/FlowSolver.h"
#include "core/ResultFile.h"
#include "core/RunReproduction.h"
#include "tests/support/Inputs.h"

#include <gtest/gtest.h>

#include <algorithm>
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

// The hottest point inside the melt leaves the walls' nodes out: where a wall is the hottest
// the overall maximum is the wall's own temperature and says nothing of the melt; with walls
// colder than the melt the two agree. Either way the interior point is a node strictly between
// the walls, no interior node is hotter, and it lies where the table holds its temperature.
TEST(DerivedResults, HottestPointInsideTheMeltLeavesTheWallsOut) {
    struct Case {
        const char* name;
        double wall1, wall2, flowRate;
        bool wallIsHottest;
    };
    const Case cases[] = {
        {"wall 1 hottest", 290, 280, 103, true},
        {"unequal walls", 300, 260, 103, true},
        {"walls colder than the melt", 270, 270, 300, false},
    };
    for (const Case& c : cases) {
        CalculationInputs in = testing::DefaultInputs();
        in.WallTemperature1 = c.wall1;
        in.WallTemperature2 = c.wall2;
        in.FlowRate = c.flowRate;
        const MarchResult run = SolveSlitFlow(in);
        const StationTable& t = *run.table;
        const DerivedResults d = ComputeDerivedResults(in, t, run.flow, FlowAveragedTemperature(t));
        const double hottest = *d.interiorMaximumTemperature;
        const double position = *d.interiorMaximumTemperaturePosition;
        EXPECT_GT(position, 0.0) << c.name;
        EXPECT_LT(position, in.SlitOpening) << c.name;
        double interior = -1e300;
        int station = 0, node = 0;
        for (int s = 1; s <= t.stationCount(); ++s)
            for (int i = 2; i < t.nodeCount(); ++i)
                if (t.temperature(i, s) > interior) {
                    interior = t.temperature(i, s);
                    station = s;
                    node = i;
                }
        EXPECT_EQ(hottest, interior) << c.name;
        EXPECT_EQ(*d.interiorMaximumTemperatureHeight, t.z(station)) << c.name;
        EXPECT_NEAR(position, in.SlitOpening * (node - 1) / (t.nodeCount() - 1), 1e-15) << c.name;
        if (c.wallIsHottest) {
            EXPECT_EQ(*d.maximumTemperature, std::max(c.wall1, c.wall2)) << c.name;
            EXPECT_LT(hottest, *d.maximumTemperature) << c.name;
        } else {
            // Viscous heating lifts the core above the inlet temperature, the walls cool it.
            EXPECT_GT(hottest, in.InitialTemperature) << c.name;
            EXPECT_GT(*d.interiorMaximumTemperatureHeight, 0.0) << c.name;
            EXPECT_EQ(hottest, *d.maximumTemperature) << c.name;
        }
    }
}

// The energy imbalance is what the march's balance leaves open. It nearly closes with equal
// walls on a fine grid; with walls at 300 and 260 degC it stays open at the finest grid (the
// march's energy equation carries no heat across the gap by convection, which matters when
// the velocity profile changes down the slit): the figures the manual quotes.
TEST(DerivedResults, EnergyImbalanceIsWhatTheBalanceLeavesOpen) {
    CalculationInputs in = testing::DefaultInputs();
    in.LayerCount = 80;
    in.HeightDivisionCount = 200;
    const DerivedResults d = Derive(in);
    const double carried = in.Density * in.SpecificHeat * in.FlowRate *
                           (*d.outletAverageTemperature - in.InitialTemperature) * 4.184; // W
    EXPECT_NEAR(*d.energyImbalance,
                *d.wallHeatFlow1 + *d.wallHeatFlow2 + *d.viscousDissipation - carried, 1e-9);
    EXPECT_LT(std::fabs(*d.energyImbalance), 0.003 * *d.viscousDissipation);

    in.WallTemperature1 = 300;
    in.WallTemperature2 = 260;
    in.LayerCount = 100;
    in.HeightDivisionCount = 1000;
    const DerivedResults unequal = Derive(in);
    const double enthalpy = in.Density * in.SpecificHeat * in.FlowRate *
                            (*unequal.outletAverageTemperature - in.InitialTemperature) * 4.184;
    EXPECT_NEAR(*unequal.energyImbalance, -27.9, 0.1);
    EXPECT_NEAR(enthalpy, -398.0, 1.0);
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
    EXPECT_FALSE(d.interiorMaximumTemperature);
    EXPECT_FALSE(d.energyImbalance);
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
