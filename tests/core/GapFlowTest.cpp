// The gap solver's momentum balance against closed forms: Hagen-Poiseuille, the Newtonian
// annulus, the power law in a tube, the Newtonian taper and slip in slits and tubes. The melts
// have no temperature shift, so every station carries the fully developed flow of the closed
// form, and each is refined to show the error falling as the grid's (second order: a quarter
// per halving of the layers).

#include "core/GapSolver.h"
#include "core/RunNote.h"
#include "tests/support/GapCases.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

namespace quorvane {
namespace {

using testing::GapCase;
using testing::MaterialOf;
using testing::NewtonianMelt;
using testing::PowerLawMelt;

constexpr double kPi = std::numbers::pi;

// Relative errors of successive grids, each twice as fine: every one falls by about four, and
// the finest is within `finest`.
void ExpectSecondOrder(const std::vector<double>& errors, double finest, const std::string& what) {
    for (std::size_t k = 1; k < errors.size(); ++k) {
        const double ratio = errors[k - 1] / errors[k];
        EXPECT_GT(ratio, 3.6) << what << ": errors " << errors[k - 1] << ", " << errors[k];
        EXPECT_LT(ratio, 4.4) << what << ": errors " << errors[k - 1] << ", " << errors[k];
    }
    EXPECT_LT(std::fabs(errors.back()), finest) << what;
}

// Pressure drop of the whole channel, gf/cm2.
double PressureDrop(const GapFlowResult& r) {
    return r.table.station(1).pressure * 1000.0;
}

// -dp/dz at the inlet, gf/cm2 per cm.
double Gradient(const GapFlowResult& r) {
    return -r.table.station(1).pressureGradient;
}

TEST(GapFlow, HagenPoiseuille) {
    const double radius = 0.2, length = 10, mu = 0.1, q = 0.5;
    const double expected = 8 * mu * q * length / (kPi * std::pow(radius, 4));
    std::vector<double> errors;
    for (int layers : {10, 20, 40}) {
        const GapFlowResult r =
            SolveGapFlow(GapCase(TubeGeometry(radius, length), NewtonianMelt(mu), q, layers));
        errors.push_back(PressureDrop(r) / expected - 1);
        // The parabola: the axis velocity is twice the mean.
        EXPECT_NEAR(2 * q / (kPi * radius * radius), r.table.velocity(1, 1),
                    2 * std::fabs(errors.back()) * 2 * q / (kPi * radius * radius));
    }
    ExpectSecondOrder(errors, 4e-4, "Hagen-Poiseuille");
}

TEST(GapFlow, NewtonianAnnulusAndItsZeroStressRadius) {
    const double ri = 0.5, ro = 1.0, mu = 0.1, q = 5;
    const double gradient = 8 * mu * q /
                            (kPi * (std::pow(ro, 4) - std::pow(ri, 4) -
                                    std::pow(ro * ro - ri * ri, 2) / std::log(ro / ri)));
    const double r0 = std::sqrt((ro * ro - ri * ri) / (2 * std::log(ro / ri)));
    std::vector<double> errors, radiusErrors;
    for (int layers : {10, 20, 40}) {
        const GapFlowResult r =
            SolveGapFlow(GapCase(AnnulusGeometry(ri, ro, 10), NewtonianMelt(mu), q, layers));
        errors.push_back(Gradient(r) / gradient - 1);
        radiusErrors.push_back(r.table.station(1).zeroStressPosition / r0 - 1);
        // Positions are told from the inner wall.
        EXPECT_EQ(0.0, r.table.position(1, 1));
        EXPECT_NEAR(ro - ri, r.table.position(layers + 1, 1), 1e-15);
    }
    ExpectSecondOrder(errors, 6e-4, "annulus gradient");
    ExpectSecondOrder(radiusErrors, 3e-5, "zero-stress radius");
}

// Q = pi n R^3 / (3n + 1) (tau_w / K)^(1/n) with tau_w = R |G| / 2: the flow rate of the
// gradient found, against the flow rate given.
TEST(GapFlow, PowerLawTubeDownToStrongShearThinning) {
    const double radius = 0.3, k = 0.5, q = 2.0;
    for (const auto& [n, coarsest, finest] :
         {std::tuple{0.5, 20, 2e-4}, {0.25, 20, 2e-4}, {0.1, 40, 1.2e-3}}) {
        std::vector<double> errors;
        for (int layers = coarsest; layers <= 4 * coarsest; layers *= 2) {
            const GapFlowResult r =
                SolveGapFlow(GapCase(TubeGeometry(radius, 20), PowerLawMelt(k, n), q, layers));
            const double wallStress = Gradient(r) * radius / 2;
            const double flow =
                kPi * n * std::pow(radius, 3) / (3 * n + 1) * std::pow(wallStress / k, 1 / n);
            errors.push_back(flow / q - 1);
            EXPECT_NEAR(-wallStress, r.table.station(1).wall[1].shearStress, 1e-12 * wallStress);
        }
        ExpectSecondOrder(errors, finest, "power law n = " + std::to_string(n));
    }
}

// dp = 12 mu Q L (H1 + H2) / (2 W H1^2 H2^2), refined across the gap and along the flow at
// once: both errors are second order.
TEST(GapFlow, NewtonianTaper) {
    const double width = 10, h1 = 0.4, h2 = 0.2, length = 10, mu = 1, q = 3;
    const double expected = 12 * mu * q * length * (h1 + h2) / (2 * width * h1 * h1 * h2 * h2);
    std::vector<double> errors;
    for (int k : {10, 20, 40}) {
        const GapFlowResult r = SolveGapFlow(
            GapCase(TaperedSlitGeometry(width, h1, h2, length), NewtonianMelt(mu), q, k, k));
        errors.push_back(PressureDrop(r) / expected - 1);
        // The positions across the gap follow the opening.
        const GapTable& t = r.table;
        EXPECT_DOUBLE_EQ(h1, t.position(k + 1, 1));
        EXPECT_DOUBLE_EQ(h2, t.position(k + 1, t.stationCount()));
        EXPECT_DOUBLE_EQ(0.3, t.station(k / 2 + 1).gap);
    }
    ExpectSecondOrder(errors, 1.2e-3, "taper");
}

// Navier slip on both walls: q = H^3 |G| / (12 mu) + beta tau_w H per width, tau_w = |G| H / 2.
TEST(GapFlow, NavierSlipInASlit) {
    const double width = 10, h = 0.3, mu = 1, beta = 2, q = 5;
    std::vector<double> errors;
    for (int layers : {10, 20, 40}) {
        GapFlowInputs in = GapCase(SlitGeometry(width, h, 10), NewtonianMelt(mu), q, layers);
        in.walls[0].slip = in.walls[1].slip = {SlipLaw::Navier, beta, 1, 0};
        const GapFlowResult r = SolveGapFlow(in);
        const double g = Gradient(r);
        const double wallStress = g * h / 2;
        errors.push_back((h * h * h * g / (12 * mu) + beta * wallStress * h) * width / q - 1);
        const GapStationResult& s = r.table.station(1);
        EXPECT_NEAR(beta * wallStress, s.wall[0].slipVelocity, 1e-9 * beta * wallStress);
        EXPECT_NEAR(s.wall[0].slipVelocity, s.wall[1].slipVelocity, 1e-9);
        EXPECT_NEAR(s.wall[0].slipVelocity, r.table.velocity(1, 1), 0);
        EXPECT_NEAR(h / 2, s.zeroStressPosition, 1e-9 * h);
    }
    ExpectSecondOrder(errors, 2e-5, "Navier slip");
}

// Power slip with a critical stress on wall 1 only: u = u_s + (G y^2 / 2 + C y) / mu with
// u(H) = 0 and u_s = beta (C - tau_c)^m, whose C (the stress on wall 1) follows from the
// gradient found; then q = u_s H + (G H^3 / 6 + C H^2 / 2) / mu per width.
TEST(GapFlow, PowerSlipAboveACriticalStressOnOneWall) {
    const double width = 10, h = 0.3, mu = 1, beta = 0.05, m = 1.5, critical = 5, q = 5;
    std::vector<double> flowErrors, stressErrors;
    for (int layers : {10, 20, 40}) {
        GapFlowInputs in = GapCase(SlitGeometry(width, h, 10), NewtonianMelt(mu), q, layers);
        in.walls[0].slip = {SlipLaw::Power, beta, m, critical};
        const GapFlowResult r = SolveGapFlow(in);
        const double g = -Gradient(r); // signed, negative
        const auto slip = [&](double c) {
            return c > critical ? beta * std::pow(c - critical, m) : 0.0;
        };
        double lo = 0, hi = -g * h;
        for (int k = 0; k < 200; ++k) {
            const double c = (lo + hi) / 2;
            (slip(c) + (g * h * h / 2 + c * h) / mu < 0 ? lo : hi) = c;
        }
        const double c = (lo + hi) / 2;
        const double flow = (slip(c) * h + (g * h * h * h / 6 + c * h * h / 2) / mu) * width;
        flowErrors.push_back(flow / q - 1);
        const GapStationResult& s = r.table.station(1);
        stressErrors.push_back(s.wall[0].shearStress / c - 1);
        EXPECT_GT(s.wall[0].shearStress, critical); // the wall slips
        EXPECT_NEAR(slip(s.wall[0].shearStress), s.wall[0].slipVelocity, 1e-12);
        EXPECT_EQ(0.0, s.wall[1].slipVelocity);
    }
    ExpectSecondOrder(flowErrors, 4e-4, "power slip flow");
    EXPECT_LT(std::fabs(stressErrors.back()), 1e-4);
}

TEST(GapFlow, AWallBelowItsCriticalStressSticks) {
    GapFlowInputs in = GapCase(SlitGeometry(10, 0.3, 10), NewtonianMelt(1.0), 5.0);
    const double noSlip = SolveGapFlow(in).table.station(1).pressure;
    in.walls[0].slip = in.walls[1].slip = {SlipLaw::Navier, 2.0, 1, 1000.0};
    const GapFlowResult r = SolveGapFlow(in);
    EXPECT_NEAR(noSlip, r.table.station(1).pressure, 1e-12 * noSlip);
    EXPECT_EQ(0.0, r.table.station(1).wall[0].slipVelocity);
}

// Navier slip in a tube: Q = pi R^4 |G| / (8 mu) + pi R^2 beta tau_w.
TEST(GapFlow, NavierSlipInATube) {
    const double radius = 0.2, mu = 0.1, beta = 0.01, q = 0.5;
    std::vector<double> errors;
    for (int layers : {10, 20, 40}) {
        GapFlowInputs in = GapCase(TubeGeometry(radius, 10), NewtonianMelt(mu), q, layers);
        in.walls[1].slip = {SlipLaw::Navier, beta, 1, 0};
        const GapFlowResult r = SolveGapFlow(in);
        const double g = Gradient(r);
        const double wallStress = g * radius / 2;
        errors.push_back(
            (kPi * std::pow(radius, 4) * g / (8 * mu) + kPi * radius * radius * beta * wallStress) /
                q -
            1);
        EXPECT_NEAR(beta * wallStress, r.table.station(1).wall[1].slipVelocity, 1e-9);
        EXPECT_EQ(0.0, r.table.station(1).wall[0].slipVelocity); // the axis
    }
    ExpectSecondOrder(errors, 3.5e-4, "tube slip");
}

// A strongly thinning melt whose viscosity falls with temperature, slipping on one wall of an
// annulus heated from inside: Newton steps and the bracketed searches (forced by allowing no
// Newton step) reach the same flow at every station, the latter with a note.
TEST(GapFlow, BracketedSearchesAgreeWithNewtonSteps) {
    GapFlowInputs in = GapCase(
        AnnulusGeometry(1.0, 1.3, 20),
        MaterialOf("power-law", {0.8, 0.15, std::nan(""), 1e-6}, "exponential", {0.02, 200.0}), 8.0,
        16, 12);
    in.walls[0].temperature = 230;
    in.walls[0].slip = {SlipLaw::Power, 1.0, 2.0, 1.0};
    const GapFlowResult newton = SolveGapFlow(in);
    EXPECT_TRUE(newton.notes.empty());
    GapSolverSettings bracketed;
    bracketed.maxNewtonSteps = 0;
    const GapFlowResult brackets = SolveGapFlow(in, bracketed);
    for (int s = 1; s <= newton.table.stationCount(); ++s) {
        const double p = newton.table.station(s).pressureGradient;
        EXPECT_NEAR(p, brackets.table.station(s).pressureGradient, 1e-8 * std::fabs(p)) << s;
        EXPECT_NEAR(newton.table.temperature(8, s), brackets.table.temperature(8, s), 1e-7);
        EXPECT_NEAR(in.flowRate, newton.table.station(s).flowRate, 1e-9 * in.flowRate);
    }
    EXPECT_GT(newton.table.station(1).wall[0].slipVelocity, 0)
        << newton.table.station(1).wall[0].shearStress;
    ASSERT_EQ(1u, brackets.notes.size());
    EXPECT_EQ(NoteSeverity::Info, brackets.notes[0].severity);
    EXPECT_EQ(1, brackets.notes[0].station);
    EXPECT_NE(std::string::npos, brackets.notes[0].text.find("at 13 stations"))
        << brackets.notes[0].text;
}

} // namespace
} // namespace quorvane
