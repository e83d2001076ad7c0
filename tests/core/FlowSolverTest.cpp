#include "core/FlowSolver.h"
#include "core/ResultFile.h"
#include "core/RunSequence.h"
#include "core/base/Errors.h"
#include "core/material/SutMod.h"
#include "support/TempDir.h"
#include "tests/support/Inputs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>

namespace quorvane {

// Notes print as their text in failure messages.
void PrintTo(const RunNote& note, std::ostream* out) {
    *out << (note.severity == NoteSeverity::Info ? "Info" : "Warning") << " at station "
         << note.station << ": \"" << note.text << "\"";
}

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

// Relative agreement to a few units in the last place: the closed forms below are evaluated
// in double, the solver in extended precision rounded once.
void ExpectClose(double expected, double actual, const char* what) {
    EXPECT_NEAR(expected, actual, 1e-15 * std::fabs(expected)) << what;
}

TEST(InitializeMarch, BuildsTheGridAndTheNewtonianStart) {
    const CalculationInputs in = DefaultInputs();
    auto s = std::make_unique<SolverState>(in);
    InitializeMarch(*s);
    const MarchConstants& c = s->constants;
    const NodeProfiles& p = s->profiles;
    EXPECT_EQ(21, c.NodeCount);
    EXPECT_EQ(51, c.StationCount);
    EXPECT_EQ(19, c.InteriorNodeCount);
    EXPECT_EQ(11, c.MidNode);
    EXPECT_EQ(1.0, c.HeightStep);
    ExpectClose(0.32 / 20, c.LayerSpacing, "dy");

    // The reference quantities of the Newtonian parabola that carries the flow rate.
    const double h = 0.32;
    const double vm = 103.0 / (138.16 * h);
    const double vp = 1.5 * vm;
    const double gammaRef = 2 * vp / h;
    const double etaRef = ViscosityAt(285.0, gammaRef, 13.8, 0.42, 0.3, 10370.0, -18.58);
    const double g0 = -8 * vp * etaRef / (h * h);
    ExpectClose(vm, c.MeanVelocity, "Vm");
    ExpectClose(vp, c.PeakVelocity, "Vp");
    ExpectClose(gammaRef, c.ReferenceShearRate, "gamma_ref");
    EXPECT_EQ(etaRef, c.ReferenceViscosity);
    ExpectClose(etaRef * gammaRef, c.ReferenceShearStress, "tau_ref");
    ExpectClose(g0, p.PressureGradient, "G0");
    ExpectClose(0.1 * gammaRef, c.ShearRateStep, "shear-rate step");
    ExpectClose(0.1 * etaRef * gammaRef, c.StressStep, "stress step");
    ExpectClose(0.1 * g0, c.GradientStep, "gradient step");
    // To three significant digits as the figures quoted for the defaults.
    EXPECT_NEAR(2.33, vm, 0.005);
    EXPECT_NEAR(3.49, vp, 0.005);
    EXPECT_NEAR(21.8, gammaRef, 0.05);
    EXPECT_EQ(c.ReferenceShearStress, p.WallShearStress);
    for (int i = 1; i <= c.NodeCount; ++i) {
        EXPECT_EQ(285.0, p.NodeTemperature[i]);
        EXPECT_EQ(285.0, p.UpstreamTemperature[i]);
    }
    // The Newtonian shear rate: +4Vp/H at wall 1, zero in the middle, -4Vp/H at wall 2.
    const double wall = 4 * vp / h;
    EXPECT_NEAR(wall, p.NodeShearRate[1], 1e-12 * wall);
    EXPECT_NEAR(0.0, p.NodeShearRate[11], 1e-12 * wall);
    EXPECT_NEAR(-wall, p.NodeShearRate[21], 1e-12 * wall);

    CalculationInputs odd = in;
    odd.LayerCount = 21;
    InitializeMarch(*(s = std::make_unique<SolverState>(odd)));
    EXPECT_EQ(11, s->constants.MidNode);
    CalculationInputs two = in;
    two.LayerCount = 2;
    InitializeMarch(*(s = std::make_unique<SolverState>(two)));
    EXPECT_EQ(3, s->constants.NodeCount);
    EXPECT_EQ(1, s->constants.InteriorNodeCount);
    EXPECT_EQ(2, s->constants.MidNode);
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

TEST(SolveNodeShearRate, TheToleranceIsInclusiveToTheLastBit) {
    // A node whose first residual, relative to tau_ref, equals the tolerance is accepted; one
    // just above it is corrected. The quotient is the extended one the test takes.
    const CalculationInputs in = DefaultInputs();
    const int node = 4;
    const double tau = 150.0;
    auto residualQuotient = [&]() {
        auto s = std::make_unique<SolverState>(in);
        InitializeMarch(*s);
        const NodeProfiles& p = s->profiles;
        const double gamma = p.NodeShearRate[node];
        const double eta = ShiftedViscosity(p.NodeShiftFactor[node], std::fabs(gamma),
                                            in.SutterbyEta0, in.SutterbyA, in.SutterbyB);
        const double r = static_cast<double>(static_cast<long double>(eta) * gamma - tau);
        return std::fabs(static_cast<long double>(r) / s->constants.ReferenceShearStress);
    };
    const long double quotient = residualQuotient();
    ASSERT_GT(quotient, 0.01L); // far from the default tolerance: a real boundary case
    for (const bool above : {false, true}) {
        SolverSettings settings;
        settings.nodeTolerance = above ? std::nextafter(quotient, 0.0L) : quotient;
        auto s = std::make_unique<SolverState>(in, settings);
        InitializeMarch(*s);
        const double start = s->profiles.NodeShearRate[node];
        s->profiles.NodeShearStress[node] = tau;
        SolveNodeShearRate(*s, node);
        if (above)
            EXPECT_NE(start, s->profiles.NodeShearRate[node]);
        else
            EXPECT_EQ(start, s->profiles.NodeShearRate[node]);
        EXPECT_EQ(above ? 2 : 1, s->ViscosityEvaluations - 1) // the first was eta_ref
            << (above ? "just above" : "at") << " the tolerance";
    }
}

TEST(SolveVelocityProfile, StopsAtItsPassLimitWithTheWallStressCorrectedOnceMore) {
    const CalculationInputs in = DefaultInputs();
    for (int limit : {34, 5, 1}) {
        SolverSettings settings;
        settings.wallPassLimit = limit;
        auto s = std::make_unique<SolverState>(in, settings);
        InitializeMarch(*s);
        s->Station = 7;
        // A wall stress far off and a step too small to ever bracket the root: every pass
        // fails the wall test, and every correction is one fixed step down (the wall-2
        // velocity is positive).
        s->profiles.WallShearStress *= 3;
        s->constants.StressStep = 1e-9 * s->constants.ReferenceShearStress;
        SolveVelocityProfile(*s); // settles every node's shear rate for this stress profile
        const double start = s->profiles.WallShearStress;
        s->ViscosityEvaluations = 0;
        SolveVelocityProfile(*s);
        // The stresses move too little for any node to need another shear rate, so every
        // pass keeps the viscosities the nodes hold: no new evaluation.
        EXPECT_EQ(0, s->ViscosityEvaluations) << limit;
        // One correction after each pass, the last one after the last pass.
        EXPECT_NEAR(start - limit * s->constants.StressStep, s->profiles.WallShearStress,
                    0.01 * s->constants.StressStep)
            << limit;
        EXPECT_EQ(7, s->WallPassLimitStations.first);
        EXPECT_EQ(1, s->WallPassLimitStations.count); // both calls were at station 7
    }
}

TEST(SolveVelocityProfile, EveryNodeViscosityIsTheLawAtTheNodesShearRateAndTemperature) {
    // A node keeps its last viscosity and evaluates the law again only when the shear rate or
    // the temperature has changed; the viscosities it ends with must be the law's bits.
    const CalculationInputs in = DefaultInputs();
    auto s = std::make_unique<SolverState>(in);
    InitializeMarch(*s);
    s->Station = 1;
    const NodeProfiles& p = s->profiles;
    auto expectTheLaw = [&](const char* when) {
        for (int i = 1; i <= s->constants.NodeCount; ++i) {
            const double law = ShiftedViscosity(p.NodeShiftFactor[i], std::fabs(p.NodeShearRate[i]),
                                                in.SutterbyEta0, in.SutterbyA, in.SutterbyB);
            EXPECT_EQ(law, p.NodeViscosity[i]) << when << ", node " << i;
            EXPECT_EQ(ViscosityAt(p.NodeTemperature[i], std::fabs(p.NodeShearRate[i]),
                                  in.SutterbyEta0, in.SutterbyA, in.SutterbyB, in.ShiftAA,
                                  in.ShiftBB),
                      p.NodeViscosity[i])
                << when << ", node " << i;
        }
    };
    MatchFlowRate(*s);
    expectTheLaw("first station");
    // The same gradient again: every node starts at its root and keeps its viscosity.
    const std::int64_t before = s->ViscosityEvaluations;
    SolveVelocityProfile(*s);
    EXPECT_EQ(before, s->ViscosityEvaluations);
    // New temperatures: every node has to evaluate at least once.
    AdvanceTemperature(*s);
    s->Station = 2;
    SolveVelocityProfile(*s);
    EXPECT_LE(before + s->constants.NodeCount, s->ViscosityEvaluations);
    expectTheLaw("second station");
}

// Fills the velocity profile with a cubic in y and compares with its exact integral.
double FlowRateOfCubic(int layers, double* exact) {
    CalculationInputs in = DefaultInputs();
    in.LayerCount = layers;
    auto s = std::make_unique<SolverState>(in);
    InitializeMarch(*s);
    const double h = in.SlitOpening;
    auto v = [](double y) { return 3 + 20 * y - 40 * y * y + 30 * y * y * y; };
    for (int i = 1; i <= s->constants.NodeCount; ++i)
        s->profiles.NodeVelocity[i] = v(h * (i - 1) / layers);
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
    // Every station met all three tests well within their limits: nothing to note.
    EXPECT_TRUE(result.notes.empty());
    EXPECT_EQ(6503, result.viscosityEvaluations);
}

// The flow rate of one station's velocity profile, integrated here with the weights of the
// rules the solver uses: Simpson 1-4-2-...-4-1 for an even layer count; for an odd one
// Simpson over all but the last three layers and Simpson's 3/8 rule 1-3-3-1 over those.
double FlowRateOfStation(const StationTable& t, int station, double dy, double width) {
    const int layers = t.nodeCount() - 1;
    const int simpson = layers % 2 == 0 ? layers : layers - 3;
    double sum = 0;
    for (int node = 1; node <= simpson + 1; ++node) {
        const double w = node == 1 || node == simpson + 1 ? 1 : node % 2 == 0 ? 4 : 2;
        sum += w * t.velocity(node, station) * dy / 3;
    }
    if (layers % 2 == 1) {
        const double w[4] = {1, 3, 3, 1};
        for (int k = 0; k < 4; ++k)
            sum += w[k] * t.velocity(simpson + 1 + k, station) * 3 * dy / 8;
    }
    return sum * width;
}

TEST(SolveSlitFlow, EveryStationCarriesTheFlowRateForOddAndEvenLayerCounts) {
    for (int layers : {2, 3, 4, 5, 20, 21}) {
        CalculationInputs in = DefaultInputs();
        in.LayerCount = layers;
        in.HeightDivisionCount = 10;
        const MarchResult r = SolveSlitFlow(in);
        const StationTable& t = *r.table;
        const double dy = in.SlitOpening / layers;
        for (int station = 1; station <= t.stationCount(); ++station)
            EXPECT_NEAR(in.FlowRate, FlowRateOfStation(t, station, dy, in.SlitWidth),
                        0.005 * in.FlowRate)
                << layers << " layers, station " << station;
    }
    // An odd count weighs every node, so the pressure drop agrees with the even neighbour's.
    CalculationInputs even = DefaultInputs();
    CalculationInputs odd = even;
    odd.LayerCount = 21;
    const double pEven = SolveSlitFlow(even).table->pressure(1);
    const double pOdd = SolveSlitFlow(odd).table->pressure(1);
    EXPECT_NEAR(pEven, pOdd, 0.003 * pEven);
}

TEST(SolveSlitFlow, ViscousHeatingAloneWarmsAnIsothermalSlit) {
    CalculationInputs in = DefaultInputs();
    in.WallTemperature1 = in.WallTemperature2 = in.InitialTemperature = 285.0;
    const StationTable t = *SolveSlitFlow(in).table;
    const int mid = 11;
    for (int s = 2; s <= t.stationCount(); ++s)
        EXPECT_GE(t.temperature(mid, s), t.temperature(mid, s - 1));
    // All the pressure work turns into heat; with walls at the inlet temperature some of it
    // leaves through them, so the mean rise stays below the adiabatic rise dP / (rho cp).
    const double pressureDrop = t.pressure(1) * 1000; // gf/cm2
    const double adiabaticRise =
        pressureDrop * 2.343e-5 / (in.Density * in.SpecificHeat); // about 4.1 K
    const double rise = FlowAveragedTemperature(t) - 285.0;
    EXPECT_GT(rise, 0.1 * adiabaticRise);
    EXPECT_LT(rise, adiabaticRise);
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

TEST(SolverSettings, CapsEndARunThatWouldNeedMore) {
    // The first station starts every node from the Newtonian shear rate, which some nodes
    // need more than ten evaluations to leave.
    SolverSettings few;
    few.maxNodeEvaluations = 3;
    try {
        SolveSlitFlow(DefaultInputs(), few);
        FAIL() << "the march ended";
    } catch (const NonConvergence& stop) {
        EXPECT_EQ(1, stop.station());
    }
    // Two flow-rate passes are not enough for the first station either.
    SolverSettings passes;
    passes.maxFlowRatePasses = 2;
    EXPECT_THROW(SolveSlitFlow(DefaultInputs(), passes), NonConvergence);
}

TEST(SolverSettings, TheDefaultsAreTheIterationsOfEveryResultFile) {
    const SolverSettings d;
    EXPECT_EQ(0.001L, d.nodeTolerance);
    EXPECT_EQ(0.002L, d.wallTolerance);
    EXPECT_EQ(0.005L, d.flowRateTolerance);
    EXPECT_EQ(34, d.wallPassLimit);
    EXPECT_EQ(10000, d.maxNodeEvaluations);
    EXPECT_EQ(1000, d.maxFlowRatePasses);
    EXPECT_EQ(5, d.correctionsBeforeReset);
}

TEST(SolverSettings, SettingsNoIterationCouldUseAreRefusedByName) {
    struct Case {
        void (*spoil)(SolverSettings&);
        const char* message;
    } cases[] = {
        {[](SolverSettings& s) { s.nodeTolerance = 0; },
         "SolverSettings::nodeTolerance must be positive"},
        {[](SolverSettings& s) { s.wallTolerance = -0.002L; },
         "SolverSettings::wallTolerance must be positive"},
        {[](SolverSettings& s) { s.flowRateTolerance = std::nanl(""); },
         "SolverSettings::flowRateTolerance must be positive"},
        {[](SolverSettings& s) { s.wallPassLimit = 0; },
         "SolverSettings::wallPassLimit must be at least 1"},
        {[](SolverSettings& s) { s.maxNodeEvaluations = 0; },
         "SolverSettings::maxNodeEvaluations must be at least 1"},
        {[](SolverSettings& s) { s.maxFlowRatePasses = -1; },
         "SolverSettings::maxFlowRatePasses must be at least 1"},
        {[](SolverSettings& s) { s.correctionsBeforeReset = 0; },
         "SolverSettings::correctionsBeforeReset must be at least 1"},
    };
    for (const Case& c : cases) {
        SolverSettings settings;
        c.spoil(settings);
        try {
            SolveSlitFlow(DefaultInputs(), settings);
            ADD_FAILURE() << "accepted: " << c.message;
        } catch (const std::invalid_argument& refused) {
            EXPECT_STREQ(c.message, refused.what());
        }
    }
}

TEST(SolveSlitFlow, AWallIterationStoppedAtItsPassLimitLeavesOneNote) {
    // With four passes the first station's wall iteration, starting from the Newtonian wall
    // stress, runs out of passes; the stations after it start close enough.
    SolverSettings four;
    four.wallPassLimit = 4;
    const MarchResult one = SolveSlitFlow(DefaultInputs(), four);
    ASSERT_EQ(1u, one.notes.size());
    EXPECT_EQ((RunNote{NoteSeverity::Warning, 1,
                       "wall stress iteration stopped at its 4-pass limit at station 1"}),
              one.notes[0]);

    // At three passes, two layers and wall 1 at the inlet temperature it happens at several
    // stations: still one note.
    CalculationInputs two = DefaultInputs();
    two.LayerCount = 2;
    two.WallTemperature1 = 285.0;
    SolverSettings three;
    three.wallPassLimit = 3;
    const MarchResult several = SolveSlitFlow(two, three);
    ASSERT_EQ(1u, several.notes.size());
    EXPECT_EQ((RunNote{NoteSeverity::Warning, 1,
                       "wall stress iteration stopped at its 3-pass limit at 5 stations, the "
                       "first at station 1"}),
              several.notes[0]);
}

// The first pass of a run starts from the Newtonian wall stress eta_ref gamma_ref, half the
// Newtonian wall stress, so the stress vanishes at a quarter of the opening and the velocity,
// symmetric about that point, can come back to exactly zero at the middle node. The wall-2
// test, which divided by the middle velocity, then ended the run with a division by zero. It
// now takes the largest velocity as its scale there, and the run goes on.
TEST(SolveSlitFlow, MidNodeZeroVelocityNoLongerFaults) {
    CalculationInputs in = DefaultInputs();
    in.FlowRate = 82.48248248248248;
    const MarchResult mended = SolveSlitFlow(in);
    ASSERT_EQ(1u, mended.notes.size());
    EXPECT_EQ((RunNote{NoteSeverity::Info, 1,
                       "wall test scaled by the largest velocity where the middle velocity was "
                       "exactly zero, at station 1"}),
              mended.notes[0]);
    // A sensible result: next to that of a neighbouring flow rate that never met the zero.
    CalculationInputs near = in;
    near.FlowRate = 82.5;
    const MarchResult neighbour = SolveSlitFlow(near);
    EXPECT_TRUE(neighbour.notes.empty());
    const StationTable& t = *mended.table;
    const StationTable& u = *neighbour.table;
    EXPECT_NEAR(u.pressure(1) * 82.48248 / 82.5, t.pressure(1), 0.001 * u.pressure(1));
    for (int station : {1, 26, 51}) {
        EXPECT_NEAR(u.velocity(11, station) * 82.48248 / 82.5, t.velocity(11, station),
                    0.005 * u.velocity(11, station))
            << station;
        EXPECT_NEAR(u.temperature(11, station), t.temperature(11, station), 0.01) << station;
        EXPECT_NEAR(in.FlowRate, FlowRateOfStation(t, station, in.SlitOpening / 20, in.SlitWidth),
                    0.005 * in.FlowRate);
    }

    // The whole run finishes, writes its file and hands the note on to the window or the
    // batch tool.
    const testing::TempDir dir;
    FieldTexts texts = DefaultFieldTexts('.');
    texts[static_cast<int>(Field::FlowRate)] = "82.48248248248248";
    texts[static_cast<int>(Field::SaveFileName)] = dir / "result.txt";
    CalculationInputs read;
    const RunOutcome outcome = RunFromTexts(texts, '.', read);
    EXPECT_EQ(RunStatus::Finished, outcome.status) << outcome.message;
    EXPECT_EQ(mended.notes, outcome.notes);
    EXPECT_EQ(51 + 21 + 29, testing::CountLines(testing::ReadBytes(dir / "result.txt")));

    // At two layers the middle node is the only interior one, and 12 of the flow rates 80,
    // 81, ..., 120 met the zero. All finish now, and only those 12 needed the scale.
    int scaled = 0;
    for (int flowRate = 80; flowRate <= 120; ++flowRate) {
        CalculationInputs two = DefaultInputs();
        two.LayerCount = 2;
        two.FlowRate = flowRate;
        MarchResult r;
        ASSERT_NO_THROW(r = SolveSlitFlow(two)) << flowRate;
        scaled += r.notes.size() == 1 && r.notes[0].severity == NoteSeverity::Info;
        EXPECT_NEAR(two.FlowRate, FlowRateOfStation(*r.table, 1, 0.16, two.SlitWidth),
                    0.005 * two.FlowRate)
            << flowRate;
    }
    EXPECT_EQ(12, scaled);
}

} // namespace
} // namespace quorvane
