#include "core/base/NumberText.h"

#include <gtest/gtest.h>

#include <limits>

namespace quorvane {
namespace {

struct FixedCase {
    double value;
    int precision;
    int decimals;
    const char* expected;
};

TEST(FormatFixed, RoundsHalfAwayFromZeroAtDecimalsOrSignificantDigits) {
    const FixedCase cases[] = {
        {0.0, 8, 2, "0.00"},
        {-0.0, 8, 2, "0.00"},
        {0.0, 8, 0, "0"},
        {0.125, 8, 2, "0.13"},
        {-0.125, 8, 2, "-0.13"},
        {0.25, 5, 1, "0.3"},
        {2.5, 5, 0, "3"},
        {0.5, 5, 0, "1"},
        {0.285, 8, 2, "0.28"}, // the double lies below the tie
        {-0.004, 8, 2, "0.00"},
        {-0.005, 8, 2, "-0.01"},
        {0.00052, 8, 6, "0.000520"},
        {0.000001, 8, 6, "0.000001"},
        {0.0000001, 8, 6, "0.000000"},
        {103.0, 8, 2, "103.00"},
        {-18.58, 8, 3, "-18.580"},
        {138.16, 8, 2, "138.16"},
        {10370.0, 8, 1, "10370.0"},
        {12.5, 2, 2, "13.00"},
        {9.99, 2, 1, "10.0"},
        {123456.789, 8, 3, "123456.790"}, // eight significant digits, then zeros
        {123456.789, 8, 4, "123456.7900"},
        {1e5, 5, 2, "1E05"},
        {-1e5, 5, 1, "-1E5"},
        {123.0, 2, 1, "1.2E2"},
        {123.0, 2, 2, "1.2E02"},
        {123.0, 2, 3, "1.2E002"},
        {123.0, 2, 0, "1.2E2"},
        {123456.0, 5, 6, "1.2346E5"}, // no exponent padding from 5 decimals on
        {99.6, 2, 1, "1E2"},
        {100000000.0, 8, 2, "1E08"},
        {99999999.0, 8, 2, "99999999.00"},
        {0.999, 8, 2, "1.00"},
        {-0.999, 5, 1, "-1.0"},
        {1.0 / 3.0, 30, 20, "0.333333333333333315"}, // precision 18 and decimals 18 at most
        {1.0 / 3.0, 1, 5, "0.33000"},                // precision below 2 counts as 2
        {285.04999999999995, 5, 1, "285.0"},
        {285.05, 5, 1, "285.1"},
    };
    for (const FixedCase& c : cases) {
        EXPECT_EQ(c.expected, FormatFixed(c.value, c.precision, c.decimals, '.'))
            << "FormatFixed(" << c.value << ", " << c.precision << ", " << c.decimals << ")";
    }
}

TEST(FormatFixed, UsesTheGivenSeparator) {
    EXPECT_EQ("0,50", FormatFixed(0.5, 8, 2, ','));
    EXPECT_EQ("-18,580", FormatFixed(-18.58, 8, 3, ','));
    EXPECT_EQ("1,2E02", FormatFixed(123.0, 2, 2, ','));
    EXPECT_EQ("0,00", FormatFixed(0.0, 8, 2, ','));
}

TEST(FormatFixed, WritesExtremesWithoutFailing) {
    EXPECT_EQ("1.79769313486231571E308",
              FormatFixed(std::numeric_limits<double>::max(), 18, 2, '.'));
    EXPECT_EQ("0.00", FormatFixed(std::numeric_limits<double>::denorm_min(), 8, 2, '.'));
    EXPECT_EQ("INF", FormatFixed(std::numeric_limits<double>::infinity(), 8, 2, '.'));
    EXPECT_EQ("NAN", FormatFixed(std::numeric_limits<double>::quiet_NaN(), 8, 2, '.'));
}

struct PaddedCase {
    double value;
    int width;
    int decimals;
    const char* expected;
};

TEST(FormatFixedPadded, PadsShortTextsToTheWidthAndNeverCuts) {
    const PaddedCase cases[] = {
        {0.32, 5, 2, " 0.32"},  {0.05, 5, 1, "  0.1"},   {-0.05, 5, 1, " -0.1"},
        {285.0, 5, 1, "285.0"}, {100.0, 5, 2, "100.00"}, {1e5, 5, 1, "  1E5"},
        {5.0, 5, 0, "5"},       {-12.5, 5, 1, "-12.5"},  {1000.0, 5, 1, "1000.0"},
        {0.0, 5, 2, " 0.00"},   {12.5, 5, 1, " 12.5"},   {7.0, 2, 1, "7.0"},
    };
    for (const PaddedCase& c : cases) {
        EXPECT_EQ(c.expected, FormatFixedPadded(c.value, c.width, c.decimals, '.'))
            << "FormatFixedPadded(" << c.value << ", " << c.width << ", " << c.decimals << ")";
    }
}

TEST(FormatDecimal, DropsBinaryResidueAndKeepsEveryOtherDigit) {
    struct Case {
        double value;
        const char* expected;
    };
    const Case cases[] = {
        {0.1 + 0.2, "0.3"},                           // 0.30000000000000004
        {0.33999999999999997, "0.34"},                // a sweep step below its decimal
        {0.28 + (0.36 - 0.28) * 3 / 4, "0.34"},       //
        {-(0.1 + 0.2), "-0.3"},                       //
        {1e-7 * 3, "3e-07"},                          // 2.9999999999999997e-07
        {0.26666666666666666, "0.26666666666666666"}, // no decimal of its own: all kept
        {0.1 + 0.5 / 3, "0.26666666666666666"},       //
        {287.4381239123099, "287.4381239123099"},     // a random draw
        {123456.789012, "123456.789012"},             // twelve digits, exact
        {1234567.8901234, "1234567.8901234"},         // fourteen digits, exact
        {0.0, "0"},                                   //
        {std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatDecimal(c.value, '.'), c.expected) << c.expected;
    EXPECT_EQ(FormatDecimal(0.1 + 0.2, ','), "0,3");
}

TEST(FormatInteger, WritesPlainDecimalDigits) {
    EXPECT_EQ("20", FormatInteger(20));
    EXPECT_EQ("-7", FormatInteger(-7));
    EXPECT_EQ("0", FormatInteger(0));
    EXPECT_EQ("-2147483648", FormatInteger(std::numeric_limits<std::int32_t>::min()));
}

} // namespace
} // namespace quorvane
