#include "core/FlowSolver.h"
#include "core/Errors.h"
#include "tests/support/Inputs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace quorvane {
namespace {

using testing::DefaultInputs;

// A Newtonian melt: no shear thinning (A = 0) and no temperature shift (aT = exp(0) = 1), so
// the viscosity is Eta0 everywhere and the flow is plane Poiseuille flow.
CalculationInputs NewtonianInputs() {
    CalculationInputs in = DefaultInputs();
    in.SutterbyA = 0;
    in.ShiftAA = 0;
    in.ShiftBB = 0;
    in.WallTemperature1 = in.WallTemperature2 = in.InitialTemperature = 285.0;
    return in;
}

TEST(InitializeMarch, BuildsTheGridAndTheNewtonianStart) {
    const CalculationInputs in = DefaultInputs();
    auto s = std::make_unique<SolverState>(in);
    InitializeMarch(*s);
    EXPECT_EQ(21, s->NodeCount);
    EXPECT_EQ(51, s->StationCount);
    EXPECT_EQ(19, s->InteriorNodeCount);
    EXPECT_EQ(11, s->MidNode);
    EXPECT_EQ(1.0, s->HeightStep);
    EXPECT_NEAR(2.33, s->MeanVelocity, 0.005);
    EXPECT_NEAR(3.49, s->PeakVelocity, 0.005);
    EXPECT_NEAR(21.8, s->ReferenceShearRate, 0.05);
    EXPECT_GT(s->ShearRateStep, 0);
    EXPECT_GT(s->StressStep, 0);
    EXPECT_LT(s->GradientStep, 0);
    EXPECT_LT(s->PressureGradient, 0);
    EXPECT_EQ(s->ReferenceShearStress, s->WallShearStress);
    for (int i = 1; i <= s->NodeCount; ++i) {
        EXPECT_EQ(285.0, s->NodeTemperature[i]);
        EXPECT_EQ(285.0, s->UpstreamTemperature[i]);
    }
    // The Newtonian shear rate: +4Vp/H at wall 1, zero in the middle, -4Vp/H at wall 2.
    const double wall = 4 * s->PeakVelocity / in.SlitOpening;
    EXPECT_NEAR(wall, s->NodeShearRate[1], 1e-12 * wall);
    EXPECT_NEAR(0.0, s->NodeShearRate[11], 1e-12 * wall);
    EXPECT_NEAR(-wall, s->NodeShearRate[21], 1e-12 * wall);

    CalculationInputs odd = in;
    odd.LayerCount = 21;
    InitializeMarch(*(s = std::make_unique<SolverState>(odd)));
    EXPECT_EQ(11, s->MidNode);
    CalculationInputs two = in;
    two.LayerCount = 2;
    InitializeMarch(*(s = std::make_unique<SolverState>(two)));
    EXPECT_EQ(3, s->NodeCount);
    EXPECT_EQ(1, s->InteriorNodeCount);
    EXPECT_EQ(2, s->MidNode);
}

TEST(BracketedSecantStep, StepsUntilBracketedThenTakesTheLineRoot) {
    SecantPoints points;
    // Residual r(u) = u - 10 with step 3: fixed steps upwards while r < 0.
    EXPECT_EQ(3.0, BracketedSecantStep(0.0, -10.0, 3.0, points));
    EXPECT_EQ(6.0, BracketedSecantStep(3.0, -7.0, 3.0, points));
    // Once the residual changes sign, the root of the line through the latest two points.
    EXPECT_DOUBLE_EQ(10.0, BracketedSecantStep(12.0, 2.0, 3.0, points));
    // After a reset the first correction is a fixed step again.
    points.reset();
    EXPECT_EQ(9.0, BracketedSecantStep(12.0, 2.0, 3.0, points));
    // A negative step moves the other way: r > 0 gives u - h.
    SecantPoints falling;
    EXPECT_EQ(5.0, BracketedSecantStep(4.0, 1.0, -1.0, falling));
}

TEST(SolveVelocityProfile, StopsAfter34PassesWithTheWallStressCorrectedOnceMore) {
    const CalculationInputs in = DefaultInputs();
    auto s = std::make_unique<SolverState>(in);
    InitializeMarch(*s);
    // A wall stress far off and a step too small to ever bracket the root: every pass fails
    // the wall test, and every correction is one fixed step down (the wall-2 velocity is
    // positive).
    s->WallShearStress *= 3;
    s->StressStep = 1e-9 * s->ReferenceShearStress;
    SolveVelocityProfile(*s); // settles every node's shear rate for this stress profile
    const double start = s->WallShearStress;
    s->ViscosityEvaluations = 0;
    SolveVelocityProfile(*s);
    // Each pass solves every node once, and a tiny change of stress needs one evaluation a node.
    EXPECT_EQ(34 * s->NodeCount, s->ViscosityEvaluations);
    // 34 corrections: one after each pass, the last one after the 34th.
    EXPECT_NEAR(start - 34 * s->StressStep, s->WallShearStress, 0.01 * s->StressStep);
}

// Fills the velocity profile with a cubic in y and compares with its exact integral.
double FlowRateOfCubic(int layers, double* exact) {
    CalculationInputs in = DefaultInputs();
    in.LayerCount = layers;
    auto s = std::make_unique<SolverState>(in);
    InitializeMarch(*s);
    const double h = in.SlitOpening;
    auto v = [](double y) { return 3 + 20 * y - 40 * y * y + 30 * y * y * y; };
    for (int i = 1; i <= s->NodeCount; ++i)
        s->NodeVelocity[i] = v(h * (i - 1) / layers);
    *exact = in.SlitWidth * (3 * h + 10 * h * h - 40 * h * h * h / 3 + 7.5 * h * h * h * h);
    return IntegrateFlowRate(*s);
}

TEST(IntegrateFlowRate, IsExactForCubicProfilesForOddAndEvenCounts) {
    // Simpson's rule for even counts, with Simpson's 3/8 rule over the last three layers for
    // odd ones, integrates cubics exactly: every node carries its share.
    for (int layers : {2, 3, 4, 5, 7, 20, 21, 99, 100}) {
        double exact = 0;
        const double q = FlowRateOfCubic(layers, &exact);
        EXPECT_NEAR(exact, q, 1e-12 * exact) << layers << " layers";
    }
}

TEST(SolveSlitFlow, NewtonianMeltFollowsPlanePoiseuilleFlow) {
    const CalculationInputs in = NewtonianInputs();
    const MarchResult result = SolveSlitFlow(in);
    const StationTable& t = *result.table;
    const double eta = in.SutterbyEta0;
    const double h = in.SlitOpening;
    // dP = 12 eta Q L / (W H^3), gf/cm2; the table holds kgf/cm2. The inlet pressure sums
    // the gradients of all stations but the last.
    const double expected = 12 * eta * in.FlowRate * in.SlitHeight / (in.SlitWidth * h * h * h);
    EXPECT_NEAR(expected / 1000, t.pressure(1), 0.0051 * expected / 1000);
    // The velocities lie on the parabola with the mean velocity that carries the flow.
    const double vm = in.FlowRate / (in.SlitWidth * h);
    for (int station : {1, 10, t.stationCount()}) {
        for (int node = 1; node <= t.nodeCount(); ++node) {
            const double y = h * (node - 1) / in.LayerCount;
            const double parabola = 6 * vm * y * (h - y) / (h * h);
            EXPECT_NEAR(parabola, t.velocity(node, station), 0.008 * 1.5 * vm)
                << "node " << node << " station " << station;
        }
    }
}

TEST(SolveSlitFlow, DefaultRunHasTheKnownFigures) {
    const MarchResult result = SolveSlitFlow(DefaultInputs());
    const StationTable& t = *result.table;
    ASSERT_EQ(21, t.nodeCount());
    ASSERT_EQ(51, t.stationCount());
    EXPECT_NEAR(114, t.pressure(1), 0.5);
    EXPECT_NEAR(3.33, t.velocity(11, 1), 0.005);
    const int nodes[5] = {1, 6, 11, 16, 21};
    const double outlet[5] = {290, 288, 286, 284, 280};
    for (int k = 0; k < 5; ++k)
        EXPECT_NEAR(outlet[k], t.temperature(nodes[k], 51), 0.5) << "node " << nodes[k];
    EXPECT_EQ(0.0, t.pressure(51));
    for (int s = 1; s <= 51; ++s) {
        EXPECT_EQ(s - 1.0, t.z(s)); // dz = 1 cm: whole centimetres
        EXPECT_EQ(0.0, t.velocity(1, s));
        EXPECT_LE(std::fabs(t.velocity(21, s)), 0.002 * t.velocity(11, s) + 1e-15);
        EXPECT_EQ(s == 1 ? 285.0 : 290.0, t.temperature(1, s));
        EXPECT_EQ(s == 1 ? 285.0 : 280.0, t.temperature(21, s));
        if (s > 1) {
            EXPECT_LT(t.pressure(s), t.pressure(s - 1));
        }
    }
    EXPECT_GT(result.viscosityEvaluations, 1000);
}

TEST(SolveSlitFlow, OddLayerCountsCarryTheFlowRate) {
    CalculationInputs even = DefaultInputs();
    CalculationInputs odd = even;
    odd.LayerCount = 21;
    const double pEven = SolveSlitFlow(even).table->pressure(1);
    const double pOdd = SolveSlitFlow(odd).table->pressure(1);
    EXPECT_NEAR(pEven, pOdd, 0.003 * pEven);
    for (int layers : {2, 3, 5}) {
        CalculationInputs few = even;
        few.LayerCount = layers;
        few.HeightDivisionCount = 4;
        const MarchResult r = SolveSlitFlow(few);
        EXPECT_GT(r.table->pressure(1), 0) << layers << " layers";
    }
}

TEST(SolveSlitFlow, ViscousHeatingAloneWarmsAnIsothermalSlit) {
    CalculationInputs in = DefaultInputs();
    in.WallTemperature1 = in.WallTemperature2 = in.InitialTemperature = 285.0;
    const StationTable t = *SolveSlitFlow(in).table;
    const int mid = 11;
    for (int s = 2; s <= t.stationCount(); ++s)
        EXPECT_GE(t.temperature(mid, s), t.temperature(mid, s - 1));
    EXPECT_GT(t.temperature(mid, t.stationCount()), 285.0);
}

TEST(SolveSlitFlow, LargestGridFillsTheTable) {
    CalculationInputs in = DefaultInputs();
    in.LayerCount = 100;
    in.HeightDivisionCount = 1000;
    const MarchResult r = SolveSlitFlow(in);
    EXPECT_EQ(101, r.table->nodeCount());
    EXPECT_EQ(1001, r.table->stationCount());
    EXPECT_NEAR(50.0, r.table->z(1001), 1e-9);
    EXPECT_EQ(0.0, r.table->pressure(1001));
    EXPECT_NEAR(114, r.table->pressure(1), 2);
}

TEST(SolveSlitFlow, IsDeterministic) {
    CalculationInputs in = DefaultInputs();
    in.LayerCount = 13;
    const StationTable a = *SolveSlitFlow(in).table;
    const StationTable b = *SolveSlitFlow(in).table;
    for (int s = 1; s <= a.stationCount(); ++s) {
        ASSERT_EQ(a.pressure(s), b.pressure(s));
        for (int i = 1; i <= a.nodeCount(); ++i) {
            ASSERT_EQ(a.temperature(i, s), b.temperature(i, s));
            ASSERT_EQ(a.velocity(i, s), b.velocity(i, s));
        }
    }
}

TEST(SolveSlitFlow, ArithmeticFaultsEndTheRunNamingTheFault) {
    CalculationInputs in = DefaultInputs();
    in.SutterbyB = 0; // asinh(0)/0
    try {
        SolveSlitFlow(in);
        FAIL() << "no fault";
    } catch (const ArithmeticFault& fault) {
        EXPECT_EQ(ArithmeticFaultKind::InvalidOperation, fault.kind());
        EXPECT_STREQ("Invalid floating point operation while setting up the march", fault.what());
    }

    // A melt whose shift factor leaves the doubles once the walls have cooled it: the march
    // stops at the second station, where the cold wall temperatures first enter.
    in = DefaultInputs();
    in.ShiftAA = 4e5;
    in.ShiftBB = -716.85;
    in.WallTemperature1 = in.WallTemperature2 = 0.001;
    try {
        SolveSlitFlow(in);
        FAIL() << "no fault";
    } catch (const ArithmeticFault& fault) {
        EXPECT_EQ(ArithmeticFaultKind::Overflow, fault.kind());
        EXPECT_EQ(2, fault.station());
        EXPECT_STREQ("Floating point overflow at station 2", fault.what());
    }
}

TEST(SolveSlitFlow, AnIterationThatCannotConvergeEndsTheRun) {
    // With A = 2 the stress eta * gamma falls again at high shear rates: the node iteration
    // finds no root for the wall stress and would never end.
    CalculationInputs in = DefaultInputs();
    in.SutterbyA = 2;
    try {
        SolveSlitFlow(in);
        FAIL() << "the march ended";
    } catch (const NonConvergence& stop) {
        EXPECT_EQ(1, stop.station());
        EXPECT_STREQ("Calculation did not converge at station 1", stop.what());
    }
}

} // namespace
} // namespace quorvane
