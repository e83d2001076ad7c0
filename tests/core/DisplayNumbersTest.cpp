#include "core/base/DisplayNumbers.h"

#include <gtest/gtest.h>

#include <limits>

namespace quorvane {
namespace {

// What a window shows of a value a run worked out: the shortest text of its rounding to at
// most the digits asked for, fixed-point for ordinary magnitudes.
TEST(DisplayText, ShowsTheShortestTextOfAtMostTheDigitsAsked) {
    struct Case {
        double value;
        int digits;
        char separator;
        const char* shown;
    };
    const Case cases[] = {
        // Binary residue and long results: six digits.
        {330.38805300484876, 6, '.', "330.388"},
        {0.30000000000000004, 6, '.', "0.3"},
        {113.89812345, 6, ',', "113,898"},
        {-1219.4476, 6, '.', "-1219.45"},
        // No trailing zeros, no separator without decimals.
        {1.5, 6, '.', "1.5"},
        {100, 6, '.', "100"},
        {300, 7, '.', "300"},
        {2.5, 17, '.', "2.5"},
        {209.90700000001, 6, '.', "209.907"},
        // Rounding carries into a new digit.
        {999999.7, 6, '.', "1000000"},
        {0.099999996, 6, '.', "0.1"},
        // Ordinary magnitudes stay fixed-point, rounded in their whole digits too.
        {123456789, 6, '.', "123457000"},
        {0.000123456789, 6, ',', "0,000123457"},
        {1e-4, 6, '.', "0.0001"},
        // Far from one: mantissa and exponent, without trailing zeros either.
        {1.3004827824218696e-08, 6, '.', "1.30048E-08"},
        {1.3e-08, 6, ',', "1,3E-08"},
        {4.76e10, 6, '.', "4.76E+10"},
        {-2e9, 6, '.', "-2E+09"},
        // As many digits as a tolerance justifies.
        {288.27205465039646, 7, '.', "288.2721"},
        {63.31388067169582, 7, ',', "63,31388"},
        {63.31388067169582, 10, '.', "63.31388067"},
        // Fewer digits where fewer mean something.
        {0.0123456, 3, '.', "0.0123"},
        {17.7702, 3, '.', "17.8"},
        // Nothing to round.
        {0.0, 6, '.', "0"},
        {-0.0, 6, '.', "0"},
        {std::numeric_limits<double>::quiet_NaN(), 6, '.', "nan"},
        {-std::numeric_limits<double>::infinity(), 6, '.', "-inf"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DisplayText(c.value, c.separator, c.digits), c.shown)
            << c.shown << " from " << c.value;
}

TEST(DisplayText, TakesTheDigitsAToleranceJustifies) {
    struct Case {
        double tolerance;
        int digits;
    };
    const Case cases[] = {
        {1e-6, 7}, {1e-9, 10}, {2e-7, 8}, {1e-2, 6}, {1e-30, 17}, {0.0, 6}, {-1e-6, 6},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DigitsJustifiedBy(c.tolerance), c.digits) << c.tolerance;
}

// A coefficient as the file wrote it, also after a round trip through another unit; residue
// of a conversion, or a value computed to the last bit, shown as a run's result is.
TEST(WrittenText, KeepsAWrittenDecimalAndRoundsResidue) {
    const double gfPerPa = 1.0 / 98.0665;
    struct Case {
        double value;
        char separator;
        const char* shown;
    };
    const Case cases[] = {
        {0.25, '.', "0.25"},
        {1.23456789, ',', "1,23456789"},
        {25000 * gfPerPa / gfPerPa, '.', "25000"},
        {1.23456789 * 98.0665 / 98.0665, '.', "1.23456789"},
        {32400 * gfPerPa, '.', "330.388"},
        {330.38805300484876, '.', "330.388"},
        {25283.401928374651, '.', "25283.4"},
        {4.76e10, '.', "4.76E+10"},
        {1e-7, '.', "1E-07"},
        {0.0, '.', "0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WrittenText(c.value, c.separator), c.shown) << c.shown;
}

} // namespace
} // namespace quorvane
