// The gap solver's energy balance: the Graetz problem of a tube at constant wall temperature
// (its series, the Nusselt number it tends to, and second order along the flow), the fully
// developed viscous heating of a tube, the enthalpy balance on channels whose velocity profile
// changes along the flow, and agreement with the slit's own march where both apply.

#include "core/FlowSolver.h"
#include "core/GapSolver.h"
#include "core/ResultFile.h"
#include "core/base/Units.h"
#include "core/material/Models.h"
#include "tests/support/GapCases.h"
#include "tests/support/Inputs.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace quorvane {
namespace {

using testing::GapCase;
using testing::NewtonianMelt;

constexpr double kPi = std::numbers::pi;
using Ld = long double;

// The Graetz eigenproblem (1/r)(r phi')' + lambda^2 (1 - r^2) phi = 0, phi'(0) = 0, shot from
// the axis (by its series, phi = 1 - lambda^2 r^2 / 4) to the wall by fourth-order Runge-Kutta
// in long double, with the integrals int (1 - r^2) r phi dr and int (1 - r^2) r phi^2 dr.
struct Shot {
    Ld phi, weight, norm;
};

Shot Shoot(Ld lambda) {
    constexpr int kSteps = 2000;
    const Ld l2 = lambda * lambda;
    const Ld r0 = 1e-3L;
    std::array<Ld, 4> y = {1 - l2 * r0 * r0 / 4, -l2 * r0 / 2, 0, 0};
    const auto f = [&](Ld r, const std::array<Ld, 4>& s) {
        return std::array<Ld, 4>{s[1], -s[1] / r - l2 * (1 - r * r) * s[0], (1 - r * r) * r * s[0],
                                 (1 - r * r) * r * s[0] * s[0]};
    };
    const Ld h = (1 - r0) / kSteps;
    Ld r = r0;
    for (int i = 0; i < kSteps; ++i) {
        std::array<Ld, 4> k1 = f(r, y), t;
        for (int j = 0; j < 4; ++j)
            t[j] = y[j] + h / 2 * k1[j];
        std::array<Ld, 4> k2 = f(r + h / 2, t);
        for (int j = 0; j < 4; ++j)
            t[j] = y[j] + h / 2 * k2[j];
        std::array<Ld, 4> k3 = f(r + h / 2, t);
        for (int j = 0; j < 4; ++j)
            t[j] = y[j] + h * k3[j];
        std::array<Ld, 4> k4 = f(r + h, t);
        for (int j = 0; j < 4; ++j)
            y[j] += h / 6 * (k1[j] + 2 * k2[j] + 2 * k3[j] + k4[j]);
        r += h;
    }
    return {y[0], y[2], y[3]};
}

// The mixing-cup temperature of Hagen-Poiseuille flow entering at uniform temperature a tube
// whose wall is held at another: theta_m = (T_m - T_w) / (T_in - T_w) =
// sum 4 C_n^2 / N_n exp(-lambda_n^2 zeta / 2), zeta = z alpha / (U_mean R^2), with
// C_n = int (1 - r^2) r phi_n dr and N_n = int (1 - r^2) r phi_n^2 dr. The eigenvalues lie
// near 4n + 8/3; eight terms leave out less than exp(-23) from zeta = 0.05 on.
class GraetzSeries {
public:
    GraetzSeries() {
        for (int n = 0; n < kTerms; ++n) {
            // Regula falsi with the Illinois halving on a bracket of each root, until the
            // estimate stands still.
            Ld lo = 4 * n + 2.2L, hi = 4 * n + 3.2L;
            Ld flo = Shoot(lo).phi, fhi = Shoot(hi).phi;
            Ld root = lo, previous = hi;
            int side = 0;
            for (int k = 0; k < 60 && std::fabs(root - previous) > 1e-14L; ++k) {
                previous = root;
                root = (lo * fhi - hi * flo) / (fhi - flo);
                const Ld f = Shoot(root).phi;
                if ((f < 0) == (flo < 0)) {
                    lo = root;
                    flo = f;
                    if (side == -1)
                        fhi /= 2;
                    side = -1;
                } else {
                    hi = root;
                    fhi = f;
                    if (side == 1)
                        flo /= 2;
                    side = 1;
                }
            }
            lo = hi = root;
            lambda_[n] = (lo + hi) / 2;
            const Shot s = Shoot(lambda_[n]);
            weight_[n] = 4 * s.weight * s.weight / s.norm;
        }
    }
    Ld Eigenvalue(int n) const { return lambda_[n]; }
    double MixingCup(double zeta) const {
        Ld theta = 0;
        for (int n = 0; n < kTerms; ++n)
            theta += weight_[n] * std::exp(-lambda_[n] * lambda_[n] * zeta / 2);
        return static_cast<double>(theta);
    }

private:
    static constexpr int kTerms = 8;
    std::array<Ld, kTerms> lambda_{}, weight_{};
};

// A tube of radius 0.2 cm, melt at 200 degC into a wall at 100 degC, alpha = 0.002 cm2/s and a
// mean velocity of 0.1 cm/s: zeta = z / 2 cm, so the tube, 1 cm long, reaches zeta = 0.5. The
// viscosity is low enough that dissipation stays below a millionth of a kelvin.
GapFlowInputs GraetzTube(int layers, int divisions) {
    GapFlowInputs in =
        GapCase(TubeGeometry(0.2, 1.0), NewtonianMelt(1e-4), 0.1 * kPi * 0.04, layers, divisions);
    in.conductivity = 0.001;
    in.walls[1].temperature = 100;
    return in;
}

constexpr double kZetaPerCm = 0.002 / (0.1 * 0.04);

TEST(GapEnergy, GraetzMixingCupTemperatureAndNusseltNumber) {
    const GraetzSeries series;
    EXPECT_NEAR(2.7044, static_cast<double>(series.Eigenvalue(0)), 5e-5);
    EXPECT_NEAR(6.6790, static_cast<double>(series.Eigenvalue(1)), 5e-5);
    EXPECT_NEAR(10.6734, static_cast<double>(series.Eigenvalue(2)), 5e-5);
    std::vector<double> errors, nusseltErrors;
    for (int layers : {20, 40, 80}) {
        const GapFlowResult r = SolveGapFlow(GraetzTube(layers, 1600));
        const GapTable& t = r.table;
        double worst = 0;
        for (int s = 1; s <= t.stationCount(); ++s) {
            const double zeta = t.station(s).z * kZetaPerCm;
            if (zeta < 0.05)
                continue;
            const double theta = (t.station(s).mixingCupTemperature - 100) / 100;
            worst = std::max(worst, std::fabs(theta - series.MixingCup(zeta)));
        }
        errors.push_back(worst);
        // Nu = h D / k at the outlet, where only the first term of the series is left: the
        // fully developed 3.6568. The heat flux is the wall gradient's.
        const GapStationResult& out = t.station(t.stationCount());
        const double flux = -out.wall[1].heatFlux / (2 * kPi * 0.2);
        nusseltErrors.push_back(flux * 0.4 / (0.001 * (out.mixingCupTemperature - 100)) - 3.6568);
    }
    for (std::size_t k = 1; k < errors.size(); ++k) {
        EXPECT_GT(errors[k - 1] / errors[k], 3.5) << errors[k - 1] << ", " << errors[k];
        EXPECT_GT(nusseltErrors[k - 1] / nusseltErrors[k], 3.5);
    }
    EXPECT_LT(errors.back(), 1.5e-4);
    EXPECT_LT(std::fabs(nusseltErrors.back()), 1.5e-3);
}

// Crank-Nicolson with the damped start: the outlet mixing-cup temperature on a fixed grid
// across the gap, halving the step along the flow, changes by a quarter each time.
TEST(GapEnergy, GraetzIsSecondOrderAlongTheFlow) {
    std::vector<double> outlet;
    for (int divisions : {25, 50, 100, 200}) {
        const GapFlowResult r = SolveGapFlow(GraetzTube(40, divisions));
        outlet.push_back(r.table.station(r.table.stationCount()).mixingCupTemperature);
    }
    for (std::size_t k = 2; k < outlet.size(); ++k) {
        const double ratio = (outlet[k - 2] - outlet[k - 1]) / (outlet[k - 1] - outlet[k]);
        EXPECT_GT(ratio, 3.8) << k;
        EXPECT_LT(ratio, 4.2) << k;
    }
    // The step's error on the finest grid, by Richardson: 0.0004 K of the 87 K the melt cools,
    // against the 0.023 K that 40 layers leave across the gap.
    EXPECT_LT(std::fabs(outlet[3] - outlet[2]) / 3, 1e-3);
}

// Fully developed viscous heating at a constant wall temperature: T - T_w = J mu U_max^2 / (4 k)
// (1 - (r / R)^4) with U_max = 2 Q / (pi R^2) and J = 2.343e-5 cal/(gf.cm) the heat equivalent
// of the work. The tube is long enough (zeta = 7.5) for the inlet to be forgotten.
TEST(GapEnergy, ViscousHeatingInATubeAtConstantWallTemperature) {
    const double radius = 0.2, mu = 10, k = 0.0005, meanVelocity = 1.0;
    const double peak = 2 * meanVelocity;
    const double rise = static_cast<double>(kCaloriesPerGramForceCm) * mu * peak * peak / (4 * k);
    EXPECT_NEAR(0.4686, rise, 1e-12);
    std::vector<double> errors;
    for (int layers : {10, 20, 40}) {
        const GapFlowResult r =
            SolveGapFlow(GapCase(TubeGeometry(radius, 300), NewtonianMelt(mu),
                                 meanVelocity * kPi * radius * radius, layers, 60));
        const GapTable& t = r.table;
        const int out = t.stationCount();
        double worst = 0;
        for (int j = 1; j <= layers + 1; ++j) {
            const double x = t.position(j, out) / radius;
            worst = std::max(worst,
                             std::fabs(t.temperature(j, out) - 200 - rise * (1 - std::pow(x, 4))));
        }
        EXPECT_NEAR(worst, std::fabs(t.temperature(1, out) - 200 - rise), 1e-12);
        errors.push_back(worst);
        // All the heat released leaves through the wall (the wall gradient's one-sided
        // difference within its own second-order error).
        EXPECT_NEAR(-t.station(out).wall[1].heatFlux, t.station(out).heatingPerLength,
                    4.0 / (layers * layers) * t.station(out).heatingPerLength);
    }
    EXPECT_GT(errors[0] / errors[1], 3.8);
    EXPECT_GT(errors[1] / errors[2], 3.8);
    EXPECT_LT(errors[2], 1.6e-4);
}

// A taper whose melt keeps its viscosity and hardly dissipates: the velocity profile is the
// same at every station in eta = y / H(z), so across the moving cells no melt flows, and the
// energy balance in eta reads rho cp u dT/dz = k d2T/deta2 / H^2 with u H fixed. With
// zeta = int dz / H it is the balance of a slit of any opening H0 over the length
// H0 int dz / H = H0 L ln(H2 / H1) / (H2 - H1): the taper's outlet profile is that slit's. The
// cross-stream velocity v = u eta dH/dz that the taper brings is what makes them agree; the two
// grids differ only in how the steps fall along zeta, a difference of second order.
TEST(GapEnergy, ATaperIsASlitOfStretchedLength) {
    const double h1 = 0.4, h2 = 0.2, length = 1.5, h0 = 0.3;
    const double stretched = h0 * length * std::log(h2 / h1) / (h2 - h1);
    std::vector<double> differences, outlets;
    for (int f : {1, 2, 4}) {
        GapFlowInputs taper = GapCase(TaperedSlitGeometry(10, h1, h2, length), NewtonianMelt(1e-6),
                                      0.3, 10 * f, 20 * f);
        taper.walls[0].temperature = 260;
        taper.walls[1].temperature = 220;
        GapFlowInputs slit = taper;
        slit.geometry = SlitGeometry(10, h0, stretched);
        const GapTable a = SolveGapFlow(taper).table;
        const GapTable b = SolveGapFlow(slit).table;
        const int out = a.stationCount();
        double worst = 0;
        for (int j = 1; j <= a.nodeCount(); ++j)
            worst = std::max(worst, std::fabs(a.temperature(j, out) - b.temperature(j, out)));
        differences.push_back(worst);
        outlets.push_back(a.station(out).mixingCupTemperature);
    }
    // Measured: 0.0145, 0.0037 and 0.00092 K at the worst node, while the outlet's mixing-cup
    // temperature itself moves by 0.26 and 0.063 K between the grids.
    EXPECT_GT(differences[0] / differences[1], 3.7);
    EXPECT_GT(differences[1] / differences[2], 3.7);
    EXPECT_LT(differences[2], 0.02 * std::fabs(outlets[2] - outlets[1]));
    EXPECT_NEAR(230.1, outlets[2], 0.1); // far from both walls' 240 mean yet
}

// The built-in melt (Sutterby, Arrhenius-type shift) between walls at 300 and 260 degC,
// entering at 280 degC: its viscosity follows the temperature, so the velocity profile changes
// along the flow and continuity brings a flow across the gap.
GapFlowInputs HotColdWalls(const GapGeometry& geometry, int layers, int divisions) {
    const CalculationInputs d = testing::DefaultInputs();
    GapFlowInputs in;
    in.geometry = geometry;
    in.material = BuiltInMaterial(d.SutterbyEta0, d.SutterbyA, d.SutterbyB, d.ShiftAA, d.ShiftBB);
    in.flowRate = d.FlowRate;
    in.density = d.Density;
    in.specificHeat = d.SpecificHeat;
    in.conductivity = d.ThermalConductivity;
    in.inletTemperature = 280;
    in.walls[0].temperature = 300;
    in.walls[1].temperature = 260;
    in.layerCount = layers;
    in.divisionCount = divisions;
    return in;
}

// The enthalpy flow gained from the inlet equals the heat through the walls plus the
// dissipation at every station (the march exchanges heat with the walls conservatively), and
// the wall heat it exchanged agrees with the walls' temperature gradients integrated along the
// flow, away from the inlet's singular start, to second order.
void ExpectEnergyBalance(const GapGeometry& geometry, const std::string& what) {
    std::array<std::vector<double>, 2> gradientErrors;
    std::vector<double> outlet;
    for (int f : {1, 2, 4}) {
        const GapFlowResult r = SolveGapFlow(HotColdWalls(geometry, 10 * f, 25 * f));
        const GapTable& t = r.table;
        const int n = t.stationCount();
        const double gained = t.station(n).enthalpyFlow - t.station(1).enthalpyFlow;
        for (int s = 1; s <= n; ++s)
            ASSERT_LT(std::fabs(t.station(s).energyResidual), 1e-12 * gained) << what << " " << s;
        EXPECT_NEAR(gained,
                    t.station(n).wall[0].heat + t.station(n).wall[1].heat + t.station(n).heating,
                    1e-12 * gained);
        const int from = (n - 1) / 5 + 1;
        for (int w = 0; w < 2; ++w) {
            double integral = 0;
            for (int s = from + 1; s <= n; ++s)
                integral += (t.station(s).z - t.station(s - 1).z) *
                            (t.station(s).wall[w].heatFlux + t.station(s - 1).wall[w].heatFlux) / 2;
            const double exchanged = t.station(n).wall[w].heat - t.station(from).wall[w].heat;
            gradientErrors[w].push_back(integral / exchanged - 1);
        }
        outlet.push_back(t.station(n).mixingCupTemperature);
        // The flow carried at every station.
        EXPECT_NEAR(103.0, t.station(n / 2).flowRate, 1e-8) << what;
    }
    for (int w = 0; w < 2; ++w) {
        EXPECT_GT(gradientErrors[w][0] / gradientErrors[w][1], 3.5) << what << " wall " << w + 1;
        EXPECT_GT(gradientErrors[w][1] / gradientErrors[w][2], 3.5) << what << " wall " << w + 1;
        EXPECT_LT(std::fabs(gradientErrors[w][2]), 8e-3) << what << " wall " << w + 1;
    }
    // The outlet temperature settles as the grid is refined both ways.
    EXPECT_LT(std::fabs(outlet[2] - outlet[1]), 0.5 * std::fabs(outlet[1] - outlet[0])) << what;
}

TEST(GapEnergy, BalanceClosesOnASlitBetweenAHotAndAColdWall) {
    ExpectEnergyBalance(SlitGeometry(138.16, 0.32, 50), "slit");
}

TEST(GapEnergy, BalanceClosesOnATaper) {
    ExpectEnergyBalance(TaperedSlitGeometry(138.16, 0.40, 0.26, 50), "taper");
}

// Slip makes the wall nodes' cells carry flow and enthalpy; the balance still closes, in an
// annulus heated from inside and a tube, both with a temperature-dependent melt.
TEST(GapEnergy, BalanceClosesWithSlip) {
    for (const GapGeometry& g : {AnnulusGeometry(2.0, 2.32, 50), TubeGeometry(0.5, 50)}) {
        GapFlowInputs in = HotColdWalls(g, 16, 30);
        in.flowRate = 10.0;
        in.walls[0].slip = {SlipLaw::Navier, 0.01, 1, 0};
        in.walls[1].slip = {SlipLaw::Power, 1e-4, 2.0, 20.0};
        const GapFlowResult r = SolveGapFlow(in);
        const GapTable& t = r.table;
        const int n = t.stationCount();
        EXPECT_GT(t.station(n).wall[1].slipVelocity, 0.01) << GapShapeName(g.shape);
        const double gained = t.station(n).enthalpyFlow - t.station(1).enthalpyFlow;
        for (int s = 1; s <= n; ++s)
            ASSERT_LT(std::fabs(t.station(s).energyResidual), 1e-11 * std::fabs(gained))
                << GapShapeName(g.shape) << " " << s;
    }
}

// Where the melt slips, the pressure's work Q dp splits into the dissipation in the melt and
// the friction on the walls. For a Newtonian melt with Navier slip on both walls of a slit,
// per width: q = H^3 G / (12 mu) + beta tau_w H with tau_w = G H / 2, the dissipation
// int tau^2 / mu dy = G^2 H^3 / (12 mu) and the friction tau_w u_s = beta tau_w^2 on each wall,
// which add up to q G. Measured against these, the dissipation summed over the cells is off by
// 3.0, 0.75 and 0.19 % on 10, 20 and 40 layers, the friction (through the pressure gradient
// found) by a third of that and their sum against the pressure's work by half of it.
TEST(GapEnergy, SlipSplitsThePressureWorkBetweenTheMeltAndTheWalls) {
    const double width = 10, h = 0.3, length = 10, mu = 1, beta = 0.05, q = 5;
    const double j = static_cast<double>(kCaloriesPerGramForceCm);
    // G from the flow rate, gf/cm2 per cm; the powers per length, cal/(s.cm).
    const double g = q / width / (h * h * h / (12 * mu) + beta * h * h / 2);
    const double wallStress = g * h / 2;
    const double bulk = j * width * g * g * h * h * h / (12 * mu);
    const double friction = j * width * beta * wallStress * wallStress;
    // beta = H / (6 mu) makes the two walls' friction the dissipation's equal.
    EXPECT_NEAR(bulk, 2 * friction, 1e-12 * bulk);
    std::vector<double> bulkErrors;
    for (int layers : {10, 20, 40}) {
        GapFlowInputs in = GapCase(SlitGeometry(width, h, length), NewtonianMelt(mu), q, layers);
        in.walls[0].slip = in.walls[1].slip = {SlipLaw::Navier, beta, 1, 0};
        const GapFlowResult r = SolveGapFlow(in);
        const GapTable& t = r.table;
        const GapStationResult& out = t.station(t.stationCount());
        bulkErrors.push_back(out.heatingPerLength / bulk - 1);
        const double gridError = std::fabs(bulkErrors.back());
        for (int w = 0; w < 2; ++w) {
            EXPECT_NEAR(friction, out.wall[w].frictionPerLength, gridError / 2 * friction);
            EXPECT_NEAR(friction * length, out.wall[w].friction, gridError / 2 * friction * length);
        }
        // All the pressure's work, the melt's dissipation and the walls' friction.
        const double work =
            j * q * t.station(1).pressure * static_cast<double>(kGramForcePerKilogramForce);
        EXPECT_NEAR(work, out.heating + out.wall[0].friction + out.wall[1].friction,
                    0.6 * gridError * work);
        // The melt's own balance leaves the friction out and closes; the walls, at the inlet's
        // temperature, take up the friction and the heat the melt conducts to them.
        const double gained = out.enthalpyFlow - t.station(1).enthalpyFlow;
        EXPECT_LT(std::fabs(out.energyResidual), 1e-11 * out.heating);
        EXPECT_NEAR(gained, out.heating + out.wall[0].heat + out.wall[1].heat, 1e-11 * gained);
    }
    EXPECT_GT(bulkErrors[0] / bulkErrors[1], 3.6);
    EXPECT_GT(bulkErrors[1] / bulkErrors[2], 3.6);
    EXPECT_LT(std::fabs(bulkErrors[2]), 2.5e-3); // measured 0.0019
}

// A plain slit with equal walls, the built-in melt: the slit's march and the gap solver agree
// within the discretisation error. Both run with tight tolerances; the gap solver's steps are
// second order along the flow and keep the flow across the gap, the slit's march is first order
// along the flow, so their difference falls as the grids are refined and stays below what the
// slit's march itself changes between the grids.
TEST(GapEnergy, AgreesWithTheSlitMarchOnAPlainSlit) {
    struct Grid {
        int layers, divisions;
    };
    std::vector<double> pressureGaps, temperatureGaps, slitPressures, slitTemperatures;
    for (const Grid& grid : {Grid{20, 50}, Grid{40, 200}}) {
        CalculationInputs in = testing::DefaultInputs();
        in.WallTemperature1 = in.WallTemperature2 = 290;
        in.LayerCount = grid.layers;
        in.HeightDivisionCount = grid.divisions;
        const MarchResult slit = SolveSlitFlow(in, PreciseSolverSettings());

        GapFlowInputs gap = HotColdWalls(SlitGeometry(in.SlitWidth, in.SlitOpening, in.SlitHeight),
                                         grid.layers, grid.divisions);
        gap.inletTemperature = in.InitialTemperature;
        gap.walls[0].temperature = gap.walls[1].temperature = 290;
        const GapFlowResult r = SolveGapFlow(gap);
        const GapTable& t = r.table;

        slitPressures.push_back(slit.table->pressure(1));
        slitTemperatures.push_back(FlowAveragedTemperature(*slit.table));
        pressureGaps.push_back(t.station(1).pressure / slitPressures.back() - 1);
        temperatureGaps.push_back(t.station(t.stationCount()).mixingCupTemperature -
                                  slitTemperatures.back());
    }
    // Measured: the pressures differ by 0.24 % on 20 x 50 and 0.067 % on 40 x 200, where the
    // slit's march changed by 0.29 % between the two; the outlet temperatures by 0.013 K and
    // 0.0073 K, where the slit's march changed by 0.020 K (of a 4.6 K rise).
    const double slitPressureChange = std::fabs(slitPressures[1] / slitPressures[0] - 1);
    const double slitTemperatureChange = std::fabs(slitTemperatures[1] - slitTemperatures[0]);
    EXPECT_LT(std::fabs(pressureGaps[1]), 0.5 * std::fabs(pressureGaps[0]));
    EXPECT_LT(std::fabs(pressureGaps[1]), slitPressureChange / 3);
    EXPECT_LT(std::fabs(temperatureGaps[1]), 0.7 * std::fabs(temperatureGaps[0]));
    EXPECT_LT(std::fabs(temperatureGaps[1]), slitTemperatureChange / 2);
}

} // namespace
} // namespace quorvane
