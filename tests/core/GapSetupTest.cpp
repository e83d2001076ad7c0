// The gap solver's parts before any march: the channels' grids across the gap, what the inputs
// and settings checks refuse and how they say so, the slip laws, and the node shear-rate search
// on laws that thin strongly or bend sharply.

#include "core/GapFlowInputs.h"
#include "core/GapGeometry.h"
#include "core/GapShearRate.h"
#include "core/GapSolver.h"
#include "core/GapSolverSettings.h"
#include "core/material/Models.h"
#include "core/material/WallSlip.h"
#include "tests/support/GapCases.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <stdexcept>
#include <string>

namespace quorvane {
namespace {

using testing::GapCase;
using testing::MaterialOf;
using testing::NewtonianMelt;
using testing::PowerLawMelt;

constexpr double kPi = std::numbers::pi;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

double Sum(const std::vector<double>& v) {
    double s = 0;
    for (double x : v)
        s += x;
    return s;
}

TEST(GapCrossSection, CellsFillTheChannelAndTheStressVanishesWhereItShould) {
    GapCrossSection s;
    FillCrossSection(SlitGeometry(10, 0.4, 5), 8, 0.0, s);
    EXPECT_NEAR(10 * 0.4, Sum(s.area), 1e-14);
    EXPECT_DOUBLE_EQ(10 * 0.05 / 2, s.area.front()); // a wall node's cell is half a layer
    EXPECT_DOUBLE_EQ(10 / 0.05, s.faceConductance[3]);
    EXPECT_DOUBLE_EQ(0.4, s.xiHigh);
    // tau = G (y - xi): zero at y = xi (the middle node, y = 0.2).
    EXPECT_DOUBLE_EQ(0.0, s.stressSlope[4] - 0.2 * s.stressOffset[4]);

    FillCrossSection(TubeGeometry(0.3, 5), 6, 0.0, s);
    EXPECT_NEAR(kPi * 0.09, Sum(s.area), 1e-15);
    EXPECT_NEAR(kPi * 0.025 * 0.025, s.area.front(), 1e-17); // the axis cell: a disc of r = h/2
    EXPECT_EQ(0.0, s.stressOffset[3]);                       // tau = G r / 2
    EXPECT_EQ(0.0, s.wallPerimeter[0]);
    EXPECT_NEAR(2 * kPi * 0.3, s.wallPerimeter[1], 1e-15);

    FillCrossSection(AnnulusGeometry(1.0, 1.5, 5), 10, 0.0, s);
    EXPECT_NEAR(kPi * (2.25 - 1.0), Sum(s.area), 1e-14);
    EXPECT_DOUBLE_EQ(1.0, s.xiLow);
    EXPECT_DOUBLE_EQ(2.25, s.xiHigh);
    // tau = (G / 2)(r - r0^2 / r) vanishes at r0.
    const double r = s.coordinate[4];
    EXPECT_NEAR(0.0, s.stressSlope[4] - r * r * s.stressOffset[4], 1e-15);

    // A taper's opening goes linearly from the inlet's to the outlet's.
    const GapGeometry taper = TaperedSlitGeometry(10, 0.4, 0.2, 5);
    FillCrossSection(taper, 4, 2.5, s);
    EXPECT_DOUBLE_EQ(0.3, s.coordinate.back());
    EXPECT_NEAR(10 * 0.3, Sum(s.area), 1e-14);
    EXPECT_DOUBLE_EQ(0.2, GapSize(taper, 5.0));
}

struct Refusal {
    const char* name;
    std::function<void(GapFlowInputs&)> change;
    const char* message; // words the message must hold
};

class GapInputsRefused : public ::testing::TestWithParam<Refusal> {};

TEST_P(GapInputsRefused, WithAMessageNamingWhatIsWrong) {
    GapFlowInputs in = GapCase(SlitGeometry(10, 0.3, 20), NewtonianMelt(1.0), 2.0);
    GetParam().change(in);
    const auto problem = CheckGapFlowInputs(in);
    ASSERT_TRUE(problem.has_value()) << GetParam().name;
    EXPECT_NE(problem->find(GetParam().message), std::string::npos) << *problem;
    try {
        SolveGapFlow(in);
        ADD_FAILURE() << "ran " << GetParam().name;
    } catch (const std::invalid_argument& e) {
        EXPECT_EQ(*problem, e.what());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GapInputsRefused,
    ::testing::Values(
        Refusal{"steep taper",
                [](GapFlowInputs& in) { in.geometry = TaperedSlitGeometry(10, 0.2, 4.0, 10); },
                "the taper's half-angle atan(|H2 - H1| / (2 L)) is 10.76 degrees"},
        Refusal{"annulus inside out",
                [](GapFlowInputs& in) { in.geometry = AnnulusGeometry(1.0, 1.0, 10); },
                "the annulus's inner radius (1 cm) must be below its outer radius (1 cm)"},
        Refusal{"tube without radius", [](GapFlowInputs& in) { in.geometry = TubeGeometry(0, 5); },
                "the tube's radius must be above 0 cm, not 0"},
        Refusal{"no length", [](GapFlowInputs& in) { in.geometry.length = -1; },
                "the slit's length must be above 0 cm"},
        Refusal{"bad material", [](GapFlowInputs& in) { in.material = PowerLawMelt(1.0, 1.5); },
                "material: "},
        Refusal{"no flow", [](GapFlowInputs& in) { in.flowRate = 0; },
                "the flow rate must be above 0"},
        Refusal{"no conductivity", [](GapFlowInputs& in) { in.conductivity = kNaN; },
                "the thermal conductivity must be above 0"},
        Refusal{"cold wall", [](GapFlowInputs& in) { in.walls[1].temperature = -300; },
                "wall 2 temperature must lie above absolute zero"},
        Refusal{"slip without coefficient",
                [](GapFlowInputs& in) {
                    in.walls[0].slip = {SlipLaw::Navier, 0, 1, 0};
                },
                "wall 1 slip coefficient must be above 0"},
        Refusal{"slip exponent",
                [](GapFlowInputs& in) {
                    in.walls[1].slip = {SlipLaw::Power, 1, 0, 0};
                },
                "wall 2 slip exponent must lie in (0, 10]"},
        Refusal{"negative critical stress",
                [](GapFlowInputs& in) {
                    in.walls[1].slip = {SlipLaw::Navier, 1, 1, -2};
                },
                "wall 2 critical stress for slip must be 0 or above"},
        Refusal{"one layer", [](GapFlowInputs& in) { in.layerCount = 1; },
                "the layers across the gap must be 2 to 1000, not 1"},
        Refusal{"table too large",
                [](GapFlowInputs& in) {
                    in.layerCount = 1000;
                    in.divisionCount = 100000;
                },
                "more than the 5000000 a result table holds"}),
    [](const ::testing::TestParamInfo<Refusal>& param) {
        std::string name = param.param.name;
        for (char& c : name)
            if (c == ' ')
                c = '_';
        return name;
    });

TEST(GapInputs, TaperUpToTenDegreesAndATubeWithoutWallOneAreAccepted) {
    // An opening growing by 2 L tan(10 degrees), a hair less, is within.
    const double rise = 2 * 10 * std::tan(10 * kPi / 180) * (1 - 1e-9);
    GapFlowInputs in =
        GapCase(TaperedSlitGeometry(10, 0.2, 0.2 + rise, 10), NewtonianMelt(1.0), 2.0);
    EXPECT_FALSE(CheckGapFlowInputs(in).has_value());
    EXPECT_NEAR(10.0, TaperHalfAngleDegrees(in.geometry), 1e-6);
    // A tube has only wall 2: what wall 1 holds is not looked at.
    in.geometry = TubeGeometry(0.2, 10);
    in.walls[0].temperature = kNaN;
    in.walls[0].slip = {SlipLaw::Navier, -1, 1, 0};
    EXPECT_FALSE(CheckGapFlowInputs(in).has_value());
}

TEST(GapSolverSettings, TheCheckNamesTheMember) {
    const std::pair<std::function<void(GapSolverSettings&)>, const char*> cases[] = {
        {[](GapSolverSettings& s) { s.nodeTolerance = 0; }, "nodeTolerance"},
        {[](GapSolverSettings& s) { s.maxNodeEvaluations = 0; }, "maxNodeEvaluations"},
        {[](GapSolverSettings& s) { s.flowRateTolerance = -1; }, "flowRateTolerance"},
        {[](GapSolverSettings& s) { s.wallTolerance = 0; }, "wallTolerance"},
        {[](GapSolverSettings& s) { s.maxNewtonSteps = -1; }, "maxNewtonSteps"},
        {[](GapSolverSettings& s) { s.maxBracketSteps = 0; }, "maxBracketSteps"},
        {[](GapSolverSettings& s) { s.startSteps = 1; }, "startSteps"},
        {[](GapSolverSettings& s) { s.couplingTolerance = 0; }, "couplingTolerance"},
        {[](GapSolverSettings& s) { s.maxCouplingPasses = 0; }, "maxCouplingPasses"},
        {[](GapSolverSettings& s) { s.pressureTolerance = 0; }, "pressureTolerance"},
        {[](GapSolverSettings& s) { s.maxPressureRepeats = 0; }, "maxPressureRepeats"},
    };
    EXPECT_NO_THROW(CheckGapSolverSettings({}));
    for (const auto& [change, member] : cases) {
        GapSolverSettings s;
        change(s);
        try {
            CheckGapSolverSettings(s);
            ADD_FAILURE() << member << " accepted";
        } catch (const std::invalid_argument& e) {
            EXPECT_EQ(0u, std::string(e.what()).find(std::string("GapSolverSettings::") + member +
                                                     " must be"))
                << e.what();
        }
    }
}

TEST(WallSlip, StickBelowTheCriticalStressAndSlipContinuouslyAbove) {
    const WallSlip navier{SlipLaw::Navier, 0.5, 1.0, 4.0};
    EXPECT_EQ(0.0, SlipVelocity(navier, 3.0));
    EXPECT_EQ(0.0, SlipVelocity(navier, 4.0));
    EXPECT_DOUBLE_EQ(0.5 * 6.0, SlipVelocity(navier, 10.0));
    EXPECT_EQ(0.0, SlipVelocitySlope(navier, 3.0));
    EXPECT_EQ(0.5, SlipVelocitySlope(navier, 10.0));

    const WallSlip power{SlipLaw::Power, 0.2, 0.5, 1.0};
    EXPECT_DOUBLE_EQ(0.2 * 3.0, SlipVelocity(power, 10.0));
    EXPECT_DOUBLE_EQ(0.2 * 0.5 / 3.0, SlipVelocitySlope(power, 10.0));
    // Continuous at the critical stress, where the slope of an exponent below 1 is infinite:
    // none is reported there.
    EXPECT_LT(SlipVelocity(power, 1.0 + 1e-12), 1e-6);
    EXPECT_EQ(0.0, SlipVelocitySlope(power, 1.0));
    EXPECT_EQ(0.0, SlipVelocity(WallSlip{}, 100.0));
}

// The node search on eta(g) g = tau. Each case starts from a memory far off the root (a
// thousand times the rate, slope 1) and must land within the tolerance in a handful of
// evaluations.
struct RateCase {
    const char* name;
    MaterialData material;
    double stress;                // gf/cm2
    std::function<double()> root; // the shear rate that carries it, 1/s
    int evaluations;              // at most
};

class ShearRateSearch : public ::testing::TestWithParam<RateCase> {};

TEST_P(ShearRateSearch, FindsTheRateFromFarAway) {
    const RateCase& c = GetParam();
    const ViscosityModel model = BuildViscosityModel(c.material);
    const double expected = c.root();
    ShearRateMemory memory;
    StartShearRateMemory(memory, 1000 * expected, model.Viscosity(1.0, 1000 * expected), 0.0);
    const ShearRateSolution s = SolveShearRate(model, 1.0, 0.0, c.stress, memory, 1e-12, 200);
    ASSERT_TRUE(s.converged) << c.name;
    EXPECT_LE(s.evaluations, c.evaluations) << c.name;
    EXPECT_NEAR(1.0, s.viscosity * s.rate / c.stress, 1e-11) << c.name;
    EXPECT_NEAR(1.0, s.rate / expected, 1e-9) << c.name;
    // The memory now starts the next search at the root itself.
    const ShearRateSolution again = SolveShearRate(model, 1.0, 0.0, c.stress, memory, 1e-12, 200);
    EXPECT_EQ(1, again.evaluations) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Laws, ShearRateSearch,
    ::testing::Values(
        RateCase{"Newtonian", NewtonianMelt(2.0), 5.0, [] { return 2.5; }, 3},
        RateCase{"PowerLaw05", PowerLawMelt(2.0, 0.5), 5.0, [] { return 6.25; }, 4},
        // n = 0.1: the rate goes as the stress to the tenth power.
        RateCase{"PowerLaw01", PowerLawMelt(2.0, 0.1), 5.0, [] { return std::pow(2.5, 10.0); }, 4},
        RateCase{"PowerLaw002", PowerLawMelt(2.0, 0.02), 5.0, [] { return std::pow(2.5, 50.0); },
                 4},
        // A power law capped by eta0 = 10: k g^(n - 1) reaches the cap at g = 5^(-1/0.7) =
        // 0.1005, and the stress 1 is carried at g = 0.1, half a percent below the bend.
        RateCase{"CappedAtTheBend", MaterialOf("power-law", {2.0, 0.3, 10.0, kNaN}), 1.0,
                 [] { return 0.1; }, 12},
        RateCase{"Cross", MaterialOf("cross", {12.0, 0.2, 40.0}), 300.0,
                 [] {
                     // eta0 g / (1 + (eta0 g / 40)^0.8) = 300, solved by bisection in ln g.
                     double lo = 0, hi = 40;
                     for (int k = 0; k < 200; ++k) {
                         const double mid = (lo + hi) / 2;
                         const double g = std::exp(mid);
                         (12 * g / (1 + std::pow(12 * g / 40, 0.8)) < 300 ? lo : hi) = mid;
                     }
                     return std::exp((lo + hi) / 2);
                 },
                 8}),
    [](const ::testing::TestParamInfo<RateCase>& param) { return std::string(param.param.name); });

TEST(ShearRateSearch, ZeroStressIsAtRestAndTheCapEndsASearch) {
    const ViscosityModel model = BuildViscosityModel(PowerLawMelt(2.0, 0.5));
    ShearRateMemory memory;
    StartShearRateMemory(memory, 1.0, 2.0, 0.0);
    const ShearRateSolution rest = SolveShearRate(model, 1.0, 0.0, 0.0, memory, 1e-12, 10);
    EXPECT_TRUE(rest.converged);
    EXPECT_EQ(0.0, rest.rate);
    StartShearRateMemory(memory, 1e-6, model.Viscosity(1.0, 1e-6), 0.0);
    EXPECT_FALSE(SolveShearRate(model, 1.0, 0.0, 5.0, memory, 1e-12, 2).converged);
}

} // namespace
} // namespace quorvane
