// Whole runs with a material: the pressure drop of isothermal flow against the quadrature of
// each law over the slit, the Newtonian limits against plane Poiseuille flow, the built-in set
// from a file against the golden file, a WLF shift left below its range, and a viscosity that
// depends on pressure against an integration of the pressure down the slit.

#include "core/FlowSolver.h"
#include "core/MaterialInputs.h"
#include "core/ResultFile.h"
#include "core/RunSequence.h"
#include "core/base/Errors.h"
#include "core/material/MaterialFile.h"
#include "core/material/Models.h"
#include "support/TempDir.h"
#include "tests/support/CaseNames.h"
#include "tests/support/Inputs.h"
#include "tests/support/Materials.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace quorvane {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
using Ld = long double;

using testing::MaterialOf;

// A slit held at one temperature throughout, with a conductivity so high that viscous heating
// leaves the melt within a hundredth of a degree of it: the flow is isothermal.
CalculationInputs Isothermal(const MaterialData& material, double temperature) {
    CalculationInputs in = testing::DefaultInputs();
    in.Material = material;
    in.WallTemperature1 = in.WallTemperature2 = in.InitialTemperature = temperature;
    in.ThermalConductivity = 10.0;
    in.LayerCount = 100;
    in.HeightDivisionCount = 10;
    return in;
}

// The shear rate that carries stress tau (gf/cm2) for a viscosity law eta(g), by bisection in
// long double: the laws here make eta g rise with g.
Ld ShearRateAt(const std::function<Ld(Ld)>& eta, Ld tau) {
    Ld lo = 0;
    Ld hi = 1;
    while (eta(hi) * hi < tau)
        hi *= 2;
    for (int k = 0; k < 64; ++k) {
        const Ld mid = (lo + hi) / 2;
        (eta(mid) * mid < tau ? lo : hi) = mid;
    }
    return (lo + hi) / 2;
}

// Wall stress (gf/cm2) of the fully developed isothermal flow of `eta` through the slit: the
// flow per unit width at wall stress tw is q = H^2 / (2 tw^2) * integral_0^tw tau g(tau) dtau,
// and the wall stress that carries Q is found by bisection. Simpson's rule over `intervals`.
Ld WallStressCarryingTheFlow(const std::function<Ld(Ld)>& eta, const CalculationInputs& in,
                             int intervals = 400) {
    const Ld h = in.SlitOpening;
    const Ld width = in.SlitWidth;
    const auto flow = [&](Ld tw) {
        Ld sum = 0;
        for (int k = 0; k <= intervals; ++k) {
            const Ld tau = tw * k / intervals;
            const Ld weight = k == 0 || k == intervals ? 1 : (k % 2 == 1 ? 4 : 2);
            sum += weight * tau * ShearRateAt(eta, tau);
        }
        const Ld integral = sum * (tw / intervals) / 3;
        return width * h * h / (2 * tw * tw) * integral;
    };
    Ld lo = 0;
    Ld hi = 1;
    while (flow(hi) < in.FlowRate)
        hi *= 2;
    for (int k = 0; k < 40; ++k) {
        const Ld mid = (lo + hi) / 2;
        (flow(mid) < in.FlowRate ? lo : hi) = mid;
    }
    return (lo + hi) / 2;
}

// Pressure drop (kgf/cm2) of that flow: dp = 2 tw L / H.
Ld QuadraturePressureDrop(const std::function<Ld(Ld)>& eta, const CalculationInputs& in) {
    return 2 * WallStressCarryingTheFlow(eta, in) * in.SlitHeight / in.SlitOpening / 1000;
}

struct QuadratureCase {
    const char* name;
    MaterialData material;
    double temperature;
    std::function<Ld(Ld)> eta; // eta(T, g) at that temperature, written out independently
};

class IsothermalRun : public ::testing::TestWithParam<QuadratureCase> {};

TEST_P(IsothermalRun, PressureDropMatchesQuadratureOfTheLaw) {
    const QuadratureCase& c = GetParam();
    const CalculationInputs in = Isothermal(c.material, c.temperature);
    const MarchResult run = SolveSlitFlow(in);
    const double computed = run.table->pressure(1);
    const double expected = static_cast<double>(QuadraturePressureDrop(c.eta, in));
    // The flow-rate match stops within 0.5 % of the flow, and the pressure follows the flow to
    // a power below one; in practice the two agree to 0.05 %.
    EXPECT_NEAR(computed, expected, 0.005 * expected) << c.name;
    EXPECT_NEAR(run.table->temperature(51, run.table->stationCount()), c.temperature, 0.05);
}

Ld CrossEta(Ld eta0, Ld n, Ld tau, Ld g) {
    return eta0 / (1 + std::pow(eta0 * g / tau, 1 - n));
}

INSTANTIATE_TEST_SUITE_P(
    Laws, IsothermalRun,
    ::testing::Values(
        QuadratureCase{"Cross", MaterialOf("cross", {12.0, 0.3, 40.0}), 250.0,
                       [](Ld g) { return CrossEta(12, 0.3L, 40, g); }},
        // Strong shear thinning, n of 0.15 and below: the stress hardly rises with the rate,
        // and a node's fixed steps and secant did not reach the root before their cap ("did
        // not converge at station 1").
        QuadratureCase{"MendedCrossStrongThinning", MaterialOf("cross", {12.0, 0.1, 4.0}), 250.0,
                       [](Ld g) { return CrossEta(12, 0.1L, 4, g); }},
        QuadratureCase{"MendedPowerLawStrongThinning",
                       MaterialOf("power-law", {50.0, 0.1, kNaN, kNaN}), 250.0,
                       [](Ld g) { return 50 * std::pow(std::max(g, 0.001L), 0.1L - 1); }},

        // Superposition: eta(T, g) = aT eta_ref(aT g) with aT of the Arrhenius shift.
        QuadratureCase{"CarreauYasudaArrhenius",
                       MaterialOf("carreau-yasuda", {30.0, 0.2, 0.5, 2.0, 0.35}, "arrhenius",
                                  {45000.0, 200.0}),
                       230.0,
                       [](Ld g) {
                           const Ld aT = std::exp(45000 / 8.314462618L *
                                                  (1 / (230 + 273.15L) - 1 / (200 + 273.15L)));
                           const Ld r = aT * g;
                           return aT * (0.2L + (30 - 0.2L) * std::pow(1 + std::pow(0.5L * r, 2),
                                                                      (0.35L - 1) / 2));
                       }},
        QuadratureCase{
            "PowerLawExponential",
            MaterialOf("power-law", {50.0, 0.4, kNaN, kNaN}, "exponential", {0.02, 200.0}), 210.0,
            [](Ld g) {
                const Ld aT = std::exp(-0.02L * 10);
                return aT * 50 * std::pow(aT * std::max(g, 0.001L), 0.4L - 1);
            }},
        // eta_inf above zero: the second plateau carries some of the stress at the wall.
        QuadratureCase{"CarreauWlf",
                       MaterialOf("carreau", {0.05, 20.0, 0.4, 0.3}, "wlf", {8.86, 101.6, 280.0}),
                       270.0,
                       [](Ld g) {
                           const Ld aT = std::exp(-8.86L * -10 / (101.6L - 10));
                           const Ld x = 0.4L * aT * g;
                           return aT * (0.05L + (20 - 0.05L) * std::pow(1 + x * x, (0.3L - 1) / 2));
                       }},
        QuadratureCase{"SutterbyWlf",
                       MaterialOf("sutterby", {13.8, 0.42, 0.3}, "wlf", {17.44, 51.6, 285.0}),
                       290.0,
                       [](Ld g) {
                           const Ld aT = std::exp(-17.44L * 5 / (51.6L + 5));
                           const Ld x = 0.3L * aT * g;
                           return aT * 13.8L * (x == 0 ? 1 : std::pow(std::asinh(x) / x, 0.42L));
                       }}),
    testing::CaseName());

// Each law in its Newtonian limit is plane Poiseuille flow: dp = 12 eta Q L / (W H^3).
TEST(MaterialRun, NewtonianLimitOfEachLawIsPlanePoiseuilleFlow) {
    const struct {
        const char* name;
        MaterialData material;
    } cases[] = {
        {"cross with an infinite transition stress", MaterialOf("cross", {9.0, 0.3, 1e300})},
        {"carreau-yasuda with n = 1", MaterialOf("carreau-yasuda", {9.0, 0.0, 0.5, 2.0, 1.0})},
        {"carreau with n = 1", MaterialOf("carreau", {0.0, 9.0, 0.5, 1.0})},
        {"power law with n = 1", MaterialOf("power-law", {9.0, 1.0, kNaN, kNaN})},
        {"sutterby with a = 0", MaterialOf("sutterby", {9.0, 0.0, 0.3})},
    };
    for (const auto& c : cases) {
        const CalculationInputs in = Isothermal(c.material, 250.0);
        const double expected = 12 * 9.0 * in.FlowRate * in.SlitHeight /
                                (in.SlitWidth * std::pow(in.SlitOpening, 3)) / 1000;
        const MarchResult run = SolveSlitFlow(in);
        EXPECT_NEAR(run.table->pressure(1), expected, 0.006 * expected) << c.name;
    }
}

// The built-in set written out in the program's units gives the default result file to the
// byte.
TEST(MaterialRun, BuiltInSetFromItsFileGivesTheDefaultFileByteForByte) {
    testing::TempDir dir;
    FieldTexts texts = DefaultFieldTexts('.');
    const MaterialData builtIn =
        ReadMaterialFile(std::string(QUORVANE_MATERIALS_DIR) + "/builtin-sutterby.toml");
    CalculationInputs in;
    in.Material = ApplyMaterial(builtIn, texts, '.');
    EXPECT_FALSE(in.Material);
    texts[static_cast<std::size_t>(Field::SaveFileName)] = dir / "result.txt";
    const RunOutcome outcome = RunFromTexts(texts, '.', in);
    ASSERT_EQ(RunStatus::Finished, outcome.status) << outcome.message;
    EXPECT_EQ(testing::ReadBytes(std::string(QUORVANE_GOLDEN_DIR) + "/default.txt"),
              testing::ReadBytes(dir / "result.txt"));
}

// A WLF shift is singular at c2 + T - t_ref = 0: walls colder than that stop the run where the
// melt first reaches them, with the temperature and the station named, and the file keeps its
// head only.
TEST(MaterialRun, WlfShiftBelowItsRangeStopsTheRunNamingTemperatureAndStation) {
    testing::TempDir dir;
    CalculationInputs in = testing::DefaultInputs();
    in.Material = MaterialOf("cross", {12.0, 0.3, 40.0}, "wlf", {17.44, 51.6, 200.0});
    in.InitialTemperature = 200;
    in.WallTemperature1 = 140;
    in.WallTemperature2 = 200;
    in.SaveFileName = dir / "cold.txt";
    const RunOutcome outcome = RunValidated(in, '.');
    EXPECT_EQ(RunStatus::OutsideModelRange, outcome.status);
    EXPECT_EQ(2, outcome.faultStation);
    EXPECT_EQ("Outside the material's range: the melt reaches 140.0 degC, where the WLF shift "
              "is not defined (it holds only above 148.4 degC) at station 2",
              outcome.message);
    EXPECT_EQ(FormatInputEcho(in, '.'), testing::ReadBytes(in.SaveFileName));
}

// A run that leaves its material's range is written all the same, with one warning per
// quantity saying how far and where it first did; a material without thermal values says which
// the run used. The default case's melt lies between 280 and about 291 degC, its wall shear
// rates near 100 1/s.
TEST(MaterialRun, LeavingTheMaterialsRangeIsNotedOncePerQuantity) {
    const struct {
        const char* name;
        MaterialRange range;
        std::vector<std::string> starts; // of the warnings, in order
        int station;                     // of the first warning
    } cases[] = {
        {"inside", {250, 320, 0.01, 1e5, std::nullopt}, {}, 0},
        {"too hot", {190, 230, 0.01, 1e5, std::nullopt}, {"the melt reaches 29"}, 1},
        {"too cold",
         {285.5, 350, 0.01, 1e5, std::nullopt},
         {"the melt reaches 280 degC, 5.5 K "
          "below the material's range (285.5 "
          "to 350 degC), first at station 1"},
         1},
        {"rates too high", {250, 320, 0.1, 10, std::nullopt}, {"the wall shear rate reaches "}, 1},
        {"rates too low",
         {250, 320, 1000, 1e5, std::nullopt},
         {"the wall shear rate falls to "},
         1},
        {"pressure too high", {250, 320, 0.01, 1e5, 1.0}, {"the pressure reaches "}, 1},
        // Fitted to zero-shear viscosities: no shear rates measured, none checked.
        {"temperatures alone, too hot",
         {190, 230, std::nullopt, std::nullopt, std::nullopt},
         {"the melt reaches 29"},
         1},
        {"all",
         {190, 230, 0.1, 10, 1.0},
         {"the melt reaches ", "the wall shear rate reaches ", "the pressure reaches "},
         1},
    };
    for (const auto& c : cases) {
        testing::TempDir dir;
        CalculationInputs in = testing::DefaultInputs();
        MaterialData m = MaterialOf("cross", {12.0, 0.3, 40.0});
        m.range = c.range;
        in.Material = m;
        in.SaveFileName = dir / "r.txt";
        const RunOutcome outcome = RunValidated(in, '.');
        ASSERT_EQ(RunStatus::Finished, outcome.status) << c.name << ": " << outcome.message;
        std::vector<RunNote> warnings;
        for (const RunNote& note : outcome.notes)
            if (note.severity == NoteSeverity::Warning)
                warnings.push_back(note);
        ASSERT_EQ(c.starts.size(), warnings.size()) << c.name;
        for (std::size_t k = 0; k < warnings.size(); ++k)
            EXPECT_EQ(0u, warnings[k].text.rfind(c.starts[k], 0))
                << c.name << ": " << warnings[k].text;
        if (!warnings.empty()) {
            EXPECT_EQ(c.station, warnings[0].station) << c.name;
        }
        // The result file does not know of the range.
        m.range.reset();
        in.Material = m;
        in.SaveFileName = dir / "plain.txt";
        ASSERT_EQ(RunStatus::Finished, RunValidated(in, '.').status);
        EXPECT_EQ(testing::ReadBytes(dir / "plain.txt"), testing::ReadBytes(dir / "r.txt"))
            << c.name;
        EXPECT_EQ(
            "the material gives no thermal properties: the run used density 0.96 g/cm3, specific "
            "heat 0.68 cal/g.degC and conductivity 0.00052 cal/cm.s.degC",
            outcome.notes.back().text)
            << c.name;
    }

    // A material with thermal values of its own gets no such note.
    testing::TempDir dir;
    CalculationInputs in = testing::DefaultInputs();
    MaterialData m = MaterialOf("cross", {12.0, 0.3, 40.0});
    m.density = 0.96;
    in.Material = m;
    in.SaveFileName = dir / "r.txt";
    const RunOutcome outcome = RunValidated(in, '.');
    ASSERT_EQ(RunStatus::Finished, outcome.status) << outcome.message;
    EXPECT_TRUE(outcome.notes.empty()) << outcome.notes.front().text;
}

MaterialData CrossWlf(double d3) {
    // n, tau*, d1, d2, d3, a1, a2 in the program's units (d3 in K per gf/cm2).
    return MaterialOf("cross-wlf", {0.25, 300.0, 5e8, 373.15, d3, 25.7, 61.06}, "");
}

// A data sheet's Cross-WLF with its pressure term, written out independently: T* = d2 + d3 p
// raises the reference temperature of the numerator only; a2 (the sheet's A2~) + T - d2 is
// the denominator at any pressure. eta(g) at temperature t (degC) and gauge pressure p (gf/cm2).
std::function<Ld(Ld)> DataSheetCrossWlf(Ld t, Ld p) {
    // The general-purpose polystyrene set with a data sheet's usual pressure coefficient,
    // 5.1e-7 K/Pa; program units (gf, cm).
    const Ld tauStar = 30800 / 98.0665L;
    const Ld d1 = 4.76e10L / 98.0665L;
    const Ld d3 = 5.1e-7L * 98.0665L;
    const Ld tk = t + 273.15L;
    const Ld eta0 = d1 * std::exp(-25.7L * (tk - (373.15L + d3 * p)) / (61.06L + tk - 373.15L));
    return [=](Ld g) { return CrossEta(eta0, 0.252L, tauStar, g); };
}

// Down an isothermal slit with a pressure-dependent viscosity the pressure gradient at each
// height is that of fully developed flow with the local pressure in the law:
// dp/dx = 2 tw(p) / H, x measured up from the outlet where p = 0. Integrated here by
// Runge-Kutta over the height, each tw(p) by the quadrature above; the march must reach the
// same inlet pressure.
TEST(MaterialRun, PressureTermOfCrossWlfMatchesTheIntegratedPressureDownTheSlit) {
    for (const double temperature : {200.0, 230.0}) {
        CalculationInputs in = Isothermal(MaterialOf("cross-wlf",
                                                     {0.252, 30800 / 98.0665, 4.76e10 / 98.0665,
                                                      373.15, 5.1e-7 * 98.0665, 25.7, 61.06},
                                                     ""),
                                          temperature);
        // The march steps down the height at first order: 0.8 % high with 50 divisions, 0.15 %
        // with 200; 100 keep it near 0.3 %. Without the pressure term (or with the pressure
        // in the denominator too) the drop is 11-17 % lower.
        in.HeightDivisionCount = 100;
        const MarchResult run = SolveSlitFlow(in);

        // The integrand is smooth (tau^5 at most): 100 Simpson intervals hold 1e-6, and four
        // Runge-Kutta steps follow a gradient that changes by a tenth over the height to 1e-6.
        const auto gradient = [&](Ld p) {
            return 2 * WallStressCarryingTheFlow(DataSheetCrossWlf(temperature, p), in, 100) /
                   in.SlitOpening;
        };
        constexpr int kSteps = 4;
        const Ld dx = in.SlitHeight / Ld(kSteps);
        Ld p = 0;
        for (int k = 0; k < kSteps; ++k) {
            const Ld k1 = gradient(p);
            const Ld k2 = gradient(p + dx / 2 * k1);
            const Ld k3 = gradient(p + dx / 2 * k2);
            const Ld k4 = gradient(p + dx * k3);
            p += dx / 6 * (k1 + 2 * k2 + 2 * k3 + k4);
        }
        const double expected = static_cast<double>(p / 1000);
        const double flat =
            static_cast<double>(QuadraturePressureDrop(DataSheetCrossWlf(temperature, 0), in));
        EXPECT_NEAR(run.table->pressure(1), expected, 0.005 * expected) << temperature << " degC";
        // The pressure term matters here: without it the drop is a sixth to a quarter lower.
        EXPECT_GT(expected, 1.15 * flat) << temperature << " degC";
    }
}

TEST(MaterialRun, PressureDependentViscosityRepeatsTheMarchUntilTheInletPressureSettles) {
    CalculationInputs in = Isothermal(CrossWlf(0), 240.0);
    in.LayerCount = 20;
    const MarchResult flat = SolveSlitFlow(in);
    EXPECT_TRUE(flat.notes.empty());

    // 1e-4 K per gf/cm2 is 1e-6 K/Pa, some ten times a data sheet's usual value, so that the
    // effect stands out: T* rises by about 6 K at the inlet.
    in.Material = CrossWlf(1e-4);
    const MarchResult pressed = SolveSlitFlow(in);
    ASSERT_EQ(1u, pressed.notes.size());
    EXPECT_NE(std::string::npos, pressed.notes[0].text.find("until the inlet pressure settled"))
        << pressed.notes[0].text;
    // Pressure raises T*, like cooling: more pressure is needed than without.
    EXPECT_GT(pressed.table->pressure(1), 1.04 * flat.table->pressure(1));

    // Self-consistent: marching once more with these pressures changes the inlet pressure by
    // no more than the tolerance.
    SolverSettings once;
    once.maxPressureRepeats = 1;
    EXPECT_THROW(
        {
            try {
                SolveSlitFlow(in, once);
            } catch (const NonConvergence& error) {
                EXPECT_EQ(0, error.station());
                EXPECT_EQ("Calculation did not converge: the inlet pressure of the "
                          "pressure-dependent viscosity did not settle in 1 repeats of the march",
                          std::string(error.what()));
                throw;
            }
        },
        NonConvergence);
}

} // namespace
} // namespace quorvane
