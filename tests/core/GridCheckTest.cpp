// The grid check on a problem with an exact answer: the Graetz problem of plane Poiseuille
// flow (a Newtonian melt whose viscosity does not depend on temperature, both walls at one
// temperature, the inlet at another, viscous heating negligible). The outlet's flow-averaged
// temperature is known exactly from the eigenfunctions of the problem, computed here by
// shooting; the check's estimate of the error must be within a factor of two of the true one.

#include "core/GridCheck.h"
#include "tests/support/Inputs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

namespace quorvane {
namespace {

using Ld = long double;

// Y'' + lambda^2 w(eta) Y = 0 on [0, 1], Y'(0) = 0, Y(0) = 1, with the velocity weight
// w = 3/2 (1 - eta^2) (the parabola over its mean): integrated by RK4. Gives Y(1), Y'(1) and
// the integral of w Y^2.
struct Shot {
    Ld y1, dy1, norm;
};

Shot Shoot(Ld lambda) {
    constexpr int kSteps = 4000;
    const Ld h = 1.0L / kSteps;
    const auto w = [](Ld eta) { return 1.5L * (1 - eta * eta); };
    Ld y = 1, dy = 0, norm = 0;
    const Ld l2 = lambda * lambda;
    for (int k = 0; k < kSteps; ++k) {
        const Ld eta = k * h;
        const auto f = [&](Ld e, Ld yy) { return -l2 * w(e) * yy; };
        const Ld k1y = dy, k1d = f(eta, y);
        const Ld k2y = dy + h / 2 * k1d, k2d = f(eta + h / 2, y + h / 2 * k1y);
        const Ld k3y = dy + h / 2 * k2d, k3d = f(eta + h / 2, y + h / 2 * k2y);
        const Ld k4y = dy + h * k3d, k4d = f(eta + h, y + h * k3y);
        const Ld before = w(eta) * y * y;
        y += h / 6 * (k1y + 2 * k2y + 2 * k3y + k4y);
        dy += h / 6 * (k1d + 2 * k2d + 2 * k3d + k4d);
        norm += h / 2 * (before + w(eta + h) * y * y);
    }
    return {y, dy, norm};
}

// Mixed-mean (flow-averaged) dimensionless temperature (T - Tw) / (T0 - Tw) at zeta = z alpha
// / (Vm b^2), b the half opening: sum over eigenfunctions of c_n exp(-lambda_n^2 zeta) times
// the integral of w Y_n, where that integral is -Y_n'(1) / lambda_n^2.
Ld GraetzMixedMean(Ld zeta) {
    Ld sum = 0;
    Ld previous = 0.1L;
    int found = 0;
    for (Ld lambda = 0.2L; found < 40; lambda += 0.05L) {
        if (Shoot(previous).y1 * Shoot(lambda).y1 < 0) {
            Ld lo = previous, hi = lambda;
            for (int k = 0; k < 60; ++k) {
                const Ld mid = (lo + hi) / 2;
                (Shoot(lo).y1 * Shoot(mid).y1 <= 0 ? hi : lo) = mid;
            }
            const Ld root = (lo + hi) / 2;
            const Shot s = Shoot(root);
            const Ld weightIntegral = -s.dy1 / (root * root);
            const Ld coefficient = weightIntegral / s.norm;
            sum += coefficient * weightIntegral * std::exp(-root * root * zeta);
            ++found;
        }
        previous = lambda;
    }
    return sum;
}

TEST(GridCheck, EstimatesTheErrorOfTheGraetzProblemWithinAFactorOfTwo) {
    CalculationInputs in = testing::DefaultInputs();
    in.SutterbyEta0 = 1e-4; // low enough that viscous heating does not count
    in.SutterbyA = 0;
    in.ShiftAA = 0;
    in.ShiftBB = 0;
    in.WallTemperature1 = in.WallTemperature2 = 200;
    in.InitialTemperature = 250;
    in.SlitHeight = 10;
    in.LayerCount = 10;
    in.HeightDivisionCount = 20;

    const GridCheckResult check = CheckGrid(in);
    const GridEstimate& t = check.estimates[2];
    ASSERT_EQ("outlet_average_temperature_c", t.name);

    const Ld vm = Ld(in.FlowRate) / (Ld(in.SlitWidth) * in.SlitOpening);
    const Ld b = Ld(in.SlitOpening) / 2;
    const Ld alpha = Ld(in.ThermalConductivity) / (Ld(in.Density) * in.SpecificHeat);
    const Ld zeta = Ld(in.SlitHeight) * alpha / (vm * b * b);
    const double exact = static_cast<double>(200 + (250 - 200) * GraetzMixedMean(zeta));
    const double trueError = t.value - exact;
    ASSERT_GT(std::fabs(trueError), 1e-4) << "the grid is too fine to test the estimate";
    EXPECT_GT(t.error / trueError, 0.5) << "estimated " << t.error << ", true " << trueError;
    EXPECT_LT(t.error / trueError, 2.0) << "estimated " << t.error << ", true " << trueError;
    EXPECT_NEAR(t.extrapolated, exact, std::fabs(trueError) / 2);
    // The scheme's orders show: second across the gap, first along the height (measured here
    // 1.99 and 1.01, and the estimate within half a percent of the true error).
    EXPECT_TRUE(t.orderAcrossObserved);
    EXPECT_NEAR(t.orderAcross, 2.0, 0.2);
    EXPECT_TRUE(t.orderAlongObserved);
    EXPECT_NEAR(t.orderAlong, 1.0, 0.2);
    EXPECT_EQ((std::vector<int>{10, 20, 40}), check.across.counts);
    EXPECT_EQ((std::vector<int>{20, 40, 80}), check.along.counts);
    EXPECT_EQ(5, check.runs);
}

TEST(GridCheck, RichardsonRecoversTheOrderAndErrorOfAPowerLaw) {
    // f(h) = 3 + 0.5 h^2 on h = 1, 1/2, 1/4: order 2, error of the coarsest 0.5.
    const RichardsonEstimate coarse = Richardson(3.5, 3.125, 3.03125, false, 1.0);
    EXPECT_TRUE(coarse.observed);
    EXPECT_DOUBLE_EQ(2.0, coarse.order);
    EXPECT_DOUBLE_EQ(0.5, coarse.error);
    // Oscillating values show no order: the nominal one is used.
    const RichardsonEstimate irregular = Richardson(1.0, 1.1, 0.95, false, 1.0);
    EXPECT_FALSE(irregular.observed);
    EXPECT_EQ(1.0, irregular.order);
}

// A window runs the check on a thread of its own: each run is told with the runs planned, and
// the check stops between runs when told to.
TEST(GridCheck, TellsEachRunAndStopsWhenToldTo) {
    struct Case {
        int layers, divisions, planned;
    };
    // 99 layers have no grid by a ratio of two within the limit of 100: one direction alone.
    for (const Case c : {Case{4, 6, 5}, Case{99, 6, 3}}) {
        CalculationInputs in = testing::DefaultInputs();
        in.LayerCount = c.layers;
        in.HeightDivisionCount = c.divisions;
        std::vector<std::pair<int, int>> told;
        const GridCheckResult check = CheckGrid(in, nullptr, [&](const JobProgress& step) {
            told.emplace_back(step.done, step.total);
        });
        std::vector<std::pair<int, int>> expected;
        for (int k = 1; k <= c.planned; ++k)
            expected.emplace_back(k, c.planned);
        EXPECT_EQ(expected, told) << c.layers;
        EXPECT_EQ(c.planned, check.runs) << c.layers;
    }
    CalculationInputs in = testing::DefaultInputs();
    in.LayerCount = 4;
    in.HeightDivisionCount = 6;
    int made = 0;
    std::string first;
    CancelToken cancel;
    EXPECT_THROW(CheckGrid(in, &cancel,
                           [&](const JobProgress& step) {
                               made = step.done;
                               if (first.empty())
                                   first = step.step;
                               if (step.done == 2)
                                   cancel.cancel();
                           }),
                 JobCancelled);
    EXPECT_EQ(2, made);
    EXPECT_EQ("run 1 of 5: 4 layers, 6 height divisions", first);
}

} // namespace
} // namespace quorvane
