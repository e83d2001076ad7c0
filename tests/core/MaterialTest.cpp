// Viscosity laws and temperature shifts against their formulas, written out here in long
// double independently of the classes, and their limits.

#include "core/material/Models.h"
#include "core/material/SutMod.h"

#include "tests/support/CaseNames.h"
#include "tests/support/Materials.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <limits>
#include <string>

namespace quorvane {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

using testing::MaterialOf;

long double Cross(long double eta0, long double n, long double tau, long double g) {
    return eta0 / (1 + std::pow(eta0 * g / tau, 1 - n));
}
long double CarreauYasuda(long double eta0, long double inf, long double lambda, long double a,
                          long double n, long double g) {
    return inf + (eta0 - inf) * std::pow(1 + std::pow(lambda * g, a), (n - 1) / a);
}
long double Carreau(long double inf, long double eta0, long double lambda, long double n,
                    long double g) {
    return inf + (eta0 - inf) * std::pow(1 + lambda * g * lambda * g, (n - 1) / 2);
}

struct LawCase {
    const char* name;
    MaterialData material;
    double shear;
    long double expected; // eta_ref(g) with aT = 1
};

class LawFormula : public ::testing::TestWithParam<LawCase> {};

TEST_P(LawFormula, MatchesTheFormulaToRounding) {
    const LawCase& c = GetParam();
    ASSERT_EQ("", CheckMaterial(c.material));
    const ViscosityModel model = BuildViscosityModel(c.material);
    const double eta = model.Viscosity(1.0, c.shear);
    EXPECT_NEAR(eta, static_cast<double>(c.expected),
                4e-16 * std::fabs(static_cast<double>(c.expected)))
        << c.name << " at " << c.shear << " 1/s";
}

INSTANTIATE_TEST_SUITE_P(
    Laws, LawFormula,
    ::testing::Values(
        LawCase{"CrossAtZero", MaterialOf("cross", {12.0, 0.25, 300.0}), 0.0, 12.0L},
        LawCase{"CrossShearThinning", MaterialOf("cross", {12.0, 0.25, 300.0}), 250.0,
                Cross(12, 0.25L, 300, 250)},
        LawCase{"CrossNewtonianIndex", MaterialOf("cross", {12.0, 1.0, 300.0}), 250.0, 6.0L},
        LawCase{"CarreauYasudaAtZero", MaterialOf("carreau-yasuda", {50.0, 1.0, 0.2, 2.0, 0.4}),
                0.0, 50.0L},
        LawCase{"CarreauYasuda", MaterialOf("carreau-yasuda", {50.0, 1.0, 0.2, 2.0, 0.4}), 37.5,
                CarreauYasuda(50, 1, 0.2L, 2, 0.4L, 37.5L)},
        LawCase{"CarreauYasudaNewtonian", MaterialOf("carreau-yasuda", {50.0, 0.0, 0.2, 2.0, 1.0}),
                37.5, 50.0L},
        LawCase{"CarreauAtZero", MaterialOf("carreau", {1.0, 50.0, 0.2, 0.4}), 0.0, 50.0L},
        LawCase{"Carreau", MaterialOf("carreau", {1.0, 50.0, 0.2, 0.4}), 37.5,
                Carreau(1, 50, 0.2L, 0.4L, 37.5L)},
        LawCase{"CarreauFarIntoThinning", MaterialOf("carreau", {0.0, 50.0, 0.2, 0.4}), 1e5,
                Carreau(0, 50, 0.2L, 0.4L, 1e5L)},
        LawCase{"CarreauNewtonian", MaterialOf("carreau", {0.0, 50.0, 0.2, 1.0}), 37.5, 50.0L},
        LawCase{"PowerLaw", MaterialOf("power-law", {900.0, 0.35, kNaN, kNaN}), 40.0,
                900 * std::pow(40.0L, -0.65L)},
        LawCase{"PowerLawBelowItsRateCap", MaterialOf("power-law", {900.0, 0.35, kNaN, 0.5}), 0.01,
                900 * std::pow(0.5L, -0.65L)},
        LawCase{"PowerLawDefaultCapAtZero", MaterialOf("power-law", {900.0, 0.35, kNaN, kNaN}), 0.0,
                900 * std::pow(0.001L, -0.65L)},
        LawCase{"PowerLawViscosityCap", MaterialOf("power-law", {900.0, 0.35, 2000.0, kNaN}), 0.0,
                2000.0L},
        LawCase{"PowerLawNewtonian", MaterialOf("power-law", {900.0, 1.0, kNaN, kNaN}), 40.0,
                900.0L},
        LawCase{"SutterbyOwnLimitAtZero", MaterialOf("sutterby", {13.8, 0.42, 0.3}), 0.0, 13.8L},
        // The logarithmic form would cancel to 0 here; asinh keeps the plateau.
        LawCase{"SutterbyOwnLimitTinyRate", MaterialOf("sutterby", {13.8, 0.42, 0.3}), 1e-21,
                13.8L},
        LawCase{"SutterbyOwnLimit", MaterialOf("sutterby", {13.8, 0.42, 0.3}), 10.0,
                13.8L * std::pow(std::asinh(3.0L) / 3.0L, 0.42L)}),
    testing::CaseName());

// The reduced rate aT g goes into the law and the result is scaled by aT again: for a
// Newtonian law, eta = aT eta0.
TEST(ViscosityModel, SuperpositionShiftsRateAndViscosity) {
    const ViscosityModel cross = BuildViscosityModel(MaterialOf("cross", {12.0, 0.25, 300.0}));
    EXPECT_DOUBLE_EQ(cross.Viscosity(0.5, 100.0),
                     0.5 * static_cast<double>(Cross(12, 0.25L, 300, 50)));
    const ViscosityModel newtonian = BuildViscosityModel(
        MaterialOf("carreau-yasuda", {50.0, 0.0, 0.2, 2.0, 1.0}, "arrhenius", {40000.0, 200.0}));
    const long double aT =
        std::exp(40000.0L / 8.314462618L * (1 / (230 + 273.15L) - 1 / (200 + 273.15L)));
    EXPECT_NEAR(newtonian.ViscosityAt(230.0, 12.0), static_cast<double>(50 * aT), 1e-13);
}

// The built-in pairing keeps the original law's bits, its floor included; the Sutterby law
// with any other shift has no floor.
TEST(ViscosityModel, BuiltInPairingKeepsTheOriginalBitsAndFloor) {
    const MaterialData builtIn = BuiltInMaterial(13.8, 0.42, 0.3, 10370.0, -18.58);
    ASSERT_TRUE(IsBuiltInCombination(builtIn));
    const ViscosityModel model = BuildViscosityModel(builtIn);
    for (const double t : {280.0, 285.0, 290.0})
        for (const double g : {0.0, 1e-5, 1e-4, 0.01, 1.0, 21.8, 1000.0})
            EXPECT_EQ(model.ViscosityAt(t, g), ViscosityAt(t, g, 13.8, 0.42, 0.3, 10370.0, -18.58))
                << t << " degC, " << g << " 1/s";

    // With no shift the same law tends to eta0 at zero rate instead of taking the floor.
    const ViscosityModel own = BuildViscosityModel(MaterialOf("sutterby", {13.8, 0.42, 0.3}));
    EXPECT_EQ(own.Viscosity(1.0, 0.0), 13.8);
    EXPECT_LT(ShiftedViscosity(1.0, 0.0, 13.8, 0.42, 0.3), 13.8);
}

TEST(TemperatureShift, EachKindIsOneAtItsReferenceAndFollowsItsFormula) {
    struct Case {
        const char* shift;
        ParameterValues values;
        double t;
        long double expected;
    } cases[] = {
        {"none", {}, 123.0, 1.0L},
        {"arrhenius", {40000.0, 200.0}, 200.0, 1.0L},
        {"arrhenius",
         {40000.0, 200.0},
         250.0,
         std::exp(40000.0L / 8.314462618L * (1 / (250 + 273.15L) - 1 / (200 + 273.15L)))},
        {"wlf", {17.44, 51.6, 200.0}, 200.0, 1.0L},
        {"wlf", {17.44, 51.6, 200.0}, 180.0, std::exp(17.44L * 20 / (51.6L - 20))},
        {"exponential", {0.03, 0.0}, 200.0, std::exp(-6.0L)},
        {"arrhenius-aa-bb",
         {10370.0, -18.58},
         285.0,
         std::exp(10370.0L / 558 + (long double)(-18.58))},
    };
    for (const Case& c : cases) {
        const ViscosityModel model =
            BuildViscosityModel(MaterialOf("cross", {1.0, 1.0, 1.0}, c.shift, c.values));
        EXPECT_NEAR(model.ShiftFactor(c.t), static_cast<double>(c.expected),
                    1e-15 * static_cast<double>(c.expected))
            << c.shift << " at " << c.t;
    }
}

// Below c2 + T - t_ref = 0 the WLF formula is singular and then turns over; a run must stop
// with the temperature named instead of producing NaN or a negative viscosity.
TEST(TemperatureShift, WlfRefusesTemperaturesAtOrBelowItsSingularity) {
    const ViscosityModel model =
        BuildViscosityModel(MaterialOf("cross", {1.0, 0.5, 1.0}, "wlf", {17.44, 51.6, 200.0}));
    std::feclearexcept(FE_ALL_EXCEPT);
    for (const double t : {148.39, 148.0, 100.0}) {
        try {
            model.ShiftFactor(t);
            ADD_FAILURE() << t << " degC accepted";
        } catch (const ShiftRangeError& error) {
            EXPECT_EQ(error.temperature(), t);
            EXPECT_NEAR(error.lowest(), 148.4, 1e-12);
            EXPECT_NE(std::string(error.what()).find("above 148.4 degC"), std::string::npos)
                << error.what();
        }
    }
    EXPECT_EQ(0, std::fetestexcept(FE_DIVBYZERO | FE_INVALID | FE_OVERFLOW));
    EXPECT_GT(model.ShiftFactor(148.5), 0.0);
}

// A Cross-WLF data sheet: T* = d2 + d3 p moves the reference temperature of the numerator
// with pressure; the denominator is a2 + T - d2 (a2 being the sheet's A2~) at any pressure.
TEST(ViscosityModel, CrossWlfIsCrossWithAPressureDependentWlfShift) {
    MaterialData sheet;
    sheet.name = "sheet";
    sheet.law = "cross-wlf";
    // n, tau*, d1, d2, d3, a1, a2 in the program's units; d3 in K per gf/cm2.
    sheet.lawValues = {0.25, 300.0, 1e9, 373.15, 0.0, 25.7, 61.06};
    ASSERT_EQ("", CheckMaterial(sheet));
    const ViscosityModel flat = BuildViscosityModel(sheet);
    EXPECT_FALSE(flat.DependsOnPressure());
    const long double aT = std::exp(-25.7L * (230 - 100.0L) / (61.06L + 130));
    const long double eta0 = 1e9L * aT;
    EXPECT_NEAR(flat.ViscosityAt(230.0, 50.0),
                static_cast<double>(aT * Cross(1e9L, 0.25L, 300, aT * 50)),
                1e-12 * static_cast<double>(eta0));

    sheet.lawValues[4] = 1e-4; // K per gf/cm2
    const ViscosityModel pressed = BuildViscosityModel(sheet);
    EXPECT_TRUE(pressed.DependsOnPressure());
    // At 100,000 gf/cm2 T* is 10 K higher in the numerator alone: not the same as a melt 10 K
    // colder, whose denominator would shrink too.
    const struct {
        double t, p;
    } points[] = {{230.0, 1e5}, {230.0, 0.0}, {180.0, 3e5}, {60.0, 2e5}};
    for (const auto& point : points) {
        const long double expected =
            std::exp(-25.7L * (point.t - 100.0L - 1e-4L * point.p) / (61.06L + point.t - 100));
        EXPECT_NEAR(pressed.ShiftFactor(point.t, point.p), static_cast<double>(expected),
                    1e-14 * static_cast<double>(expected))
            << point.t << " degC, " << point.p << " gf/cm2";
    }
    EXPECT_NE(pressed.ShiftFactor(230.0, 1e5), flat.ShiftFactor(220.0, 0.0));
    // Defined wherever a2 + T - d2 > 0, whatever the pressure: T* of 300 degC at 2e6 gf/cm2
    // does not move the singular temperature 38.94 degC.
    EXPECT_THROW(pressed.ShiftFactor(38.9, 0.0), ShiftRangeError);
    EXPECT_THROW(pressed.ShiftFactor(38.9, 2e6), ShiftRangeError);
}

TEST(CheckMaterial, NamesWhatIsWrong) {
    struct Case {
        MaterialData material;
        const char* problem;
    } cases[] = {
        {MaterialOf("cross", {12.0, 1.5, 300.0}), "n must lie in (0, 1]"},
        {MaterialOf("cross", {-1.0, 0.5, 300.0}), "eta0 must be above 0"},
        {MaterialOf("cross", {12.0, 0.5, kNaN}), "the law cross needs tau_star"},
        {MaterialOf("cross", {12.0, 0.5, 300.0}, "arrhenius", {-5.0, 200.0}),
         "e_a must not be negative"},
        {MaterialOf("carreau-yasuda", {5.0, 6.0, 0.2, 2.0, 0.4}), "eta_inf must be below eta0"},
        {MaterialOf("carreau", {6.0, 6.0, 0.2, 0.4}), "eta_inf must be below eta0"},
        {MaterialOf("carreau", {0.0, 6.0, 0.2, 0.0}), "n must lie in (0, 1]"},
        {MaterialOf("carreau", {-1.0, 6.0, 0.2, 0.4}), "eta_inf must not be negative"},
        {MaterialOf("carreau", {0.0, 6.0, 0.2}), "the law carreau needs 4 values"},
        {MaterialOf("power-law", {900.0, 0.35, 2000.0, 0.5}),
         "give either eta0 or shear_rate_min as the low-rate cap, not both"},
        {MaterialOf("sutterby", {13.8, 1.2, 0.3}), "a must lie in [0, 1)"},
        {MaterialOf("maxwell", {1.0}), "unknown law \"maxwell\""},
        {MaterialOf("cross", {12.0, 0.5, 300.0}, "vogel"), "unknown shift \"vogel\""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.problem, CheckMaterial(c.material)) << c.material.law;
}

} // namespace
} // namespace quorvane
