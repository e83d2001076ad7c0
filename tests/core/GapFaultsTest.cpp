// How a gap-solver run ends when it cannot finish, in the slit march's words and types, and the
// viscosity that depends on pressure, whose march is repeated until the pressures settle.

#include "core/GapSolver.h"
#include "core/base/Errors.h"
#include "tests/support/GapCases.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <string>

namespace quorvane {
namespace {

using testing::GapCase;
using testing::MaterialOf;
using testing::NewtonianMelt;

constexpr double kPi = std::numbers::pi;

// Runs `in` expecting the error type E; returns its station and message.
template <typename E>
std::pair<int, std::string> Failure(const GapFlowInputs& in, const GapSolverSettings& settings) {
    try {
        SolveGapFlow(in, settings);
    } catch (const E& e) {
        return {e.station(), e.what()};
    }
    ADD_FAILURE() << "no error of the type expected";
    return {-1, ""};
}

// A melt whose viscosity follows the temperature: a Newtonian power law with an exponential
// shift of 2 % per kelvin.
MaterialData WarmThinning() {
    return MaterialOf("power-law", {1.0, 1.0, std::nan(""), std::nan("")}, "exponential",
                      {0.02, 200.0});
}

TEST(GapFaults, AWlfShiftBelowItsRangeNamesTheTemperatureAndTheStation) {
    GapFlowInputs in =
        GapCase(SlitGeometry(10, 0.3, 10),
                MaterialOf("cross", {12.0, 0.3, 40.0}, "wlf", {17.44, 51.6, 200.0}), 2.0);
    in.walls[0].temperature = 140;
    const auto [station, message] = Failure<OutsideModelRange>(in, {});
    // The walls hold their temperatures from the inlet on.
    EXPECT_EQ(1, station);
    EXPECT_EQ("Outside the material's range: the melt reaches 140.0 degC, where the WLF shift "
              "is not defined (it holds only above 148.4 degC) at station 1",
              message);
}

TEST(GapFaults, IterationCapsEndTheRunAsNotConverged) {
    const GapFlowInputs in = GapCase(AnnulusGeometry(1.0, 1.3, 10), WarmThinning(), 3.0);
    // A Newtonian node lands on its root at the first evaluation; a thinning one cannot.
    GapFlowInputs thinning = in;
    thinning.material.lawValues[1] = 0.4;
    GapSolverSettings nodes;
    nodes.maxNodeEvaluations = 1;
    EXPECT_EQ((std::pair<int, std::string>{1, "Calculation did not converge at station 1"}),
              Failure<NonConvergence>(thinning, nodes));

    // The first step's half steps repeat flow and temperatures until they agree: with the
    // walls 30 K above the inlet one pass cannot.
    GapFlowInputs hot = in;
    hot.walls[0].temperature = hot.walls[1].temperature = 230;
    GapSolverSettings passes;
    passes.maxCouplingPasses = 1;
    EXPECT_EQ((std::pair<int, std::string>{2, "Calculation did not converge at station 2"}),
              Failure<NonConvergence>(hot, passes));

    GapSolverSettings brackets;
    brackets.maxNewtonSteps = 0;
    brackets.maxBracketSteps = 1;
    EXPECT_EQ(1, Failure<NonConvergence>(in, brackets).first);
}

TEST(GapFaults, AnOverflowIsAnArithmeticFaultAtItsStation) {
    // Heat capacities of 1e400 cal/(cm3.degC) overflow the enthalpy flows.
    GapFlowInputs in = GapCase(TubeGeometry(0.2, 10), NewtonianMelt(1.0), 0.1);
    in.density = 1e200;
    in.specificHeat = 1e200;
    try {
        SolveGapFlow(in);
        ADD_FAILURE() << "finished";
    } catch (const ArithmeticFault& fault) {
        EXPECT_EQ(ArithmeticFaultKind::Overflow, fault.kind());
        EXPECT_EQ(2, fault.station());
        EXPECT_EQ(std::string("Floating point overflow at station 2"), fault.what());
    }
}

// A viscosity exp(beta p) eta0 in an isothermal tube: dp/dz = -8 Q eta0 exp(beta p) / (pi R^4)
// integrates to p_in = -ln(1 - beta p0) / beta with p0 = 8 Q eta0 L / (pi R^4), the drop
// without the pressure. Cross-WLF gives it: n = 1 is Newtonian (eta = d1 / 2), and with a2 far
// above |T - T*| the WLF shift is exp(a1 d3 p / a2) at T = d2 (473.15 K, the melt's 200 degC),
// here 1e-4 per gf/cm2, with a1 / a2 = 1e-4 per kelvin for the little the melt warms.
TEST(GapFaults, PressureDependentViscosityRepeatsTheMarch) {
    const double radius = 0.2, length = 10, q = 2000 * kPi * std::pow(radius, 4) / (8 * length);
    const double beta = 1e-4, p0 = 2000;
    const double expected = -std::log(1 - beta * p0) / beta;
    std::vector<double> errors;
    for (int k : {10, 20, 40}) {
        GapFlowInputs in =
            GapCase(TubeGeometry(radius, length),
                    MaterialOf("cross-wlf", {1.0, 300.0, 2.0, 473.15, 1.0, 1e5, 1e9}, ""), q, k, k);
        in.conductivity = 0.01;
        const GapFlowResult r = SolveGapFlow(in);
        ASSERT_EQ(1u, r.notes.size());
        EXPECT_EQ(0, r.notes[0].station);
        EXPECT_NE(std::string::npos, r.notes[0].text.find("until the inlet pressure settled"))
            << r.notes[0].text;
        errors.push_back(r.table.station(1).pressure * 1000 / expected - 1);
    }
    EXPECT_GT(errors[0] / errors[1], 3.5);
    EXPECT_GT(errors[1] / errors[2], 3.5);
    EXPECT_LT(std::fabs(errors[2]), 1e-3);

    GapFlowInputs in =
        GapCase(TubeGeometry(radius, length),
                MaterialOf("cross-wlf", {1.0, 300.0, 2.0, 473.15, 1.0, 1e5, 1e9}, ""), q, 10, 10);
    GapSolverSettings once;
    once.maxPressureRepeats = 1;
    EXPECT_EQ((std::pair<int, std::string>{0, "Calculation did not converge: the inlet pressure "
                                              "of the pressure-dependent viscosity did not "
                                              "settle in 1 repeats of the march"}),
              Failure<NonConvergence>(in, once));
}

} // namespace
} // namespace quorvane
