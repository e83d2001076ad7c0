#include "core/material/SutMod.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>

namespace quorvane {
namespace {

// The default melt.
double Eta(double t, double g, double a = 0.42, double b = 0.3) {
    return ViscosityAt(t, g, 13.8, a, b, 10370.0, -18.58);
}

double ClosedFormShift(double t) {
    return std::exp(10370.0 / (t + 273.0) - 18.58);
}

TEST(ViscosityAt, MatchesTheLawAtKnownPoints) {
    struct Case {
        double t, g, expected;
    } cases[] = {
        {285, 1, 13.8}, {285, 10, 11.2}, {285, 100, 6.00},
        {290, 1, 11.7}, {280, 1, 16.3},  {285, 0, 13.9},
    };
    for (const Case& c : cases) {
        const double eta = Eta(c.t, c.g);
        EXPECT_NEAR(c.expected, eta, 0.0051 * c.expected) << "T=" << c.t << " g=" << c.g;
    }
    // Against the closed form in double precision, to rounding.
    for (double g : {0.5, 3.0, 40.0, 900.0}) {
        const double at = ClosedFormShift(285);
        const double x = 0.3 * at * g;
        const double expected = 13.8 * at * std::pow(std::asinh(x) / x, 0.42);
        EXPECT_NEAR(expected, Eta(285, g), 1e-12 * expected) << "g=" << g;
    }
}

TEST(ViscosityAt, FloorsTheReducedShearRateNotTheShearRate) {
    const double atZero = Eta(285, 0);
    // Any reduced rate not above 1e-4 is replaced by 1e-3, whatever its sign.
    EXPECT_EQ(atZero, Eta(285, -5));
    EXPECT_EQ(atZero, Eta(285, 1e-9));
    EXPECT_EQ(atZero, Eta(285, 0.9e-4 / ClosedFormShift(285)));
    // aT is slightly above 1 at 285 degC, so g = 1e-4 gives a reduced rate above the threshold,
    // used as it is: a hair above the floored result.
    ASSERT_GT(ClosedFormShift(285), 1.0);
    const double justAbove = Eta(285, 1e-4);
    const auto closedForm = [](double reduced) {
        const double at = ClosedFormShift(285);
        const double x = 0.3 * reduced;
        return 13.8 * at * std::pow(std::asinh(x) / x, 0.42);
    };
    EXPECT_NEAR(closedForm(1e-4 * ClosedFormShift(285)), justAbove, 1e-13 * justAbove);
    EXPECT_NEAR(closedForm(1e-3), atZero, 1e-13 * atZero);
    // The floor lies ten times above the threshold, so a rate just above the threshold gives
    // a hair more than the floor: asinh(x)/x falls with x.
    EXPECT_GT(justAbove, atZero);
}

TEST(ViscosityAt, ZeroExponentGivesTheShiftedZeroShearViscosity) {
    const double at = ClosedFormShift(285);
    for (double g : {0.0, 1.0, 1000.0})
        EXPECT_NEAR(13.8 * at, Eta(285, g, 0.0), 1e-13 * 13.8 * at);
    EXPECT_NEAR(13.9, Eta(285, 1, 0.0), 0.05);
}

TEST(ViscosityAt, WholeExponentsUseRepeatedMultiplication) {
    for (double a : {1.0, 2.0, -1.0, 3.0}) {
        const double at = ClosedFormShift(285);
        const double x = 0.3 * at * 10.0;
        const double expected = 13.8 * at * std::pow(std::asinh(x) / x, a);
        EXPECT_NEAR(expected, Eta(285, 10.0, a), 1e-12 * expected) << "A=" << a;
    }
}

TEST(ShiftedViscosity, AtTheShiftFactorOfATemperatureIsViscosityAtBitForBit) {
    // The solver works out aT once per node and evaluates only the shear-rate half; its
    // viscosities must be those of the whole law to the last bit, the floor included.
    const double temperatures[] = {-250.0, 0.0, 150.0, 279.99, 285.0, 290.5, 400.0};
    for (const double t : temperatures) {
        const double at = ShiftFactor(t, 10370.0, -18.58);
        const double rates[] = {0.0,   -3.0, 1e-12, 0.9e-4 / at,        1e-4 / at, 1.0001e-4 / at,
                                1e-4,  0.5,  1.0,   21.841185039085119, 137.25,    -137.25,
                                4.0e4, 1.0e9};
        for (const double g : rates) {
            for (const double a : {0.42, 0.0, 2.0}) {
                const double whole = ViscosityAt(t, g, 13.8, a, 0.3, 10370.0, -18.58);
                const double halves = ShiftedViscosity(at, g, 13.8, a, 0.3);
                EXPECT_EQ(whole, halves) << "T=" << t << " g=" << g << " A=" << a;
            }
        }
    }
}

struct FaultCase {
    const char* description;
    double t, b, aa;
    int flag;
};

TEST(ViscosityAt, LeavesArithmeticFaultsInTheStatusFlags) {
    const FaultCase cases[] = {
        {"absolute zero divides by zero", -273.0, 0.3, 10370.0, FE_DIVBYZERO},
        {"0/0 at absolute zero without AA", -273.0, 0.3, 0.0, FE_INVALID},
        {"B = 0 makes asinh(0)/0", 285.0, 0.0, 10370.0, FE_INVALID},
        {"shift factor beyond the doubles", -265.0, 0.3, 10370.0, FE_OVERFLOW},
    };
    for (const FaultCase& c : cases) {
        std::feclearexcept(FE_ALL_EXCEPT);
        ViscosityAt(c.t, 1.0, 13.8, 0.42, c.b, c.aa, -18.58);
        EXPECT_TRUE(std::fetestexcept(c.flag)) << c.description;
    }
    std::feclearexcept(FE_ALL_EXCEPT);
    Eta(285, 10);
    EXPECT_FALSE(std::fetestexcept(FE_DIVBYZERO | FE_INVALID | FE_OVERFLOW));
}

TEST(ViscosityAt, ShiftFactorTooSmallForADoubleGivesZeroSilently) {
    std::feclearexcept(FE_ALL_EXCEPT);
    // Just below absolute zero AA / (T + 273) is hugely negative: aT underflows to 0.
    EXPECT_EQ(0.0, ViscosityAt(-273.001, 1.0, 13.8, 0.42, 0.3, 10370.0, -18.58));
    EXPECT_FALSE(std::fetestexcept(FE_DIVBYZERO | FE_INVALID | FE_OVERFLOW));
}

} // namespace
} // namespace quorvane
