// Texts read as numbers: the whole text or nothing, under each set of rules its readers use.

#include "core/base/ParseNumber.h"
#include "core/base/TextEdges.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

namespace quorvane {
namespace {

// The rules of the three kinds of reader: a cell this program wrote (result files, summary
// results read back on resuming), a value a person measured, and a summary cell charted.
constexpr RealRules kAsWritten{};
constexpr RealRules kMeasured{.plusSign = true, .finiteOnly = true};
constexpr RealRules kCharted{.plusSign = true, .finiteOnly = true, .plainOnly = true};

// What a text gives under each rules: a value, or NaN for "a NaN", or nothing.
struct RealCase {
    const char* text;
    std::optional<double> asWritten;
    std::optional<double> measured;
    std::optional<double> charted;
};

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

void ExpectSame(const std::optional<double>& got, const std::optional<double>& expected,
                const std::string& what) {
    ASSERT_EQ(got.has_value(), expected.has_value()) << what;
    if (!expected)
        return;
    if (std::isnan(*expected))
        EXPECT_TRUE(std::isnan(*got)) << what;
    else
        EXPECT_EQ(*got, *expected) << what;
}

TEST(ParseDouble, TakesTheWholeTextUnderEachReadersRules) {
    const RealCase cases[] = {
        {"285", 285, 285, 285},
        {"-18.58", -18.58, -18.58, -18.58},
        {".5", 0.5, 0.5, 0.5},
        {"5.", 5, 5, 5},
        {"1e-07", 1e-7, 1e-7, 1e-7},
        {"2.5E+20", 2.5e20, 2.5e20, 2.5e20},
        {"4e-320", 4e-320, 4e-320, 4e-320}, // a subnormal is a double
        // A leading "+": a spreadsheet's export, refused in what this program wrote.
        {"+850.5", std::nullopt, 850.5, 850.5},
        // The measurements took any sign after the "+"; a charted cell must be plain.
        {"+-5", std::nullopt, -5, std::nullopt},
        {"++5", std::nullopt, std::nullopt, std::nullopt},
        // What a double cannot hold, a run may still have written: the summary's results are
        // read back as they were written, infinities and NaN included.
        {"inf", kInf, std::nullopt, std::nullopt},
        {"-inf", -kInf, std::nullopt, std::nullopt},
        {"nan", kNaN, std::nullopt, std::nullopt},
        {"1e400", std::nullopt, std::nullopt, std::nullopt},
        {"1e-400", std::nullopt, std::nullopt, std::nullopt},
        // Never a part of the text, blanks or another notation.
        {"", std::nullopt, std::nullopt, std::nullopt},
        {"+", std::nullopt, std::nullopt, std::nullopt},
        {" 5", std::nullopt, std::nullopt, std::nullopt},
        {"5 ", std::nullopt, std::nullopt, std::nullopt},
        {"1000x", std::nullopt, std::nullopt, std::nullopt},
        {"1e", std::nullopt, std::nullopt, std::nullopt},
        {"0x10", std::nullopt, std::nullopt, std::nullopt},
        {"1,5", std::nullopt, std::nullopt, std::nullopt},
    };
    for (const RealCase& c : cases) {
        ExpectSame(ParseDouble(c.text, kAsWritten), c.asWritten,
                   std::string("as written: ") + c.text);
        ExpectSame(ParseDouble(c.text, kMeasured), c.measured, std::string("measured: ") + c.text);
        ExpectSame(ParseDouble(c.text, kCharted), c.charted, std::string("charted: ") + c.text);
    }
    EXPECT_TRUE(std::signbit(*ParseDouble("-0")));
}

TEST(ParseInteger, TakesDecimalDigitsThatFitTheType) {
    EXPECT_EQ(ParseInteger<int>("42"), 42);
    EXPECT_EQ(ParseInteger<int>("-7"), -7);
    EXPECT_EQ(ParseInteger<int>("007"), 7);
    EXPECT_EQ(ParseInteger<int>("2147483647"), 2147483647);
    EXPECT_EQ(ParseInteger<int>("2147483648"), std::nullopt);
    EXPECT_EQ(ParseInteger<std::size_t>("-1"), std::nullopt); // no sign for an unsigned count
    EXPECT_EQ(ParseInteger<std::int64_t>("-1"), -1);          // the caller's range refuses it
    EXPECT_EQ(ParseInteger<std::uint64_t>("18446744073709551615"), UINT64_MAX);
    EXPECT_EQ(ParseInteger<std::uint64_t>("18446744073709551616"), std::nullopt);
    for (const char* text : {"", "+1", " 1", "1 ", "1.0", "1e3", "0x10", "1/2", "-"})
        EXPECT_EQ(ParseInteger<int>(text), std::nullopt) << text;
}

TEST(IsPlainNumber, KnowsNumbersFromFormulas) {
    for (const char* number : {"0", "-18.58", "+2", ".5", "5.", "1e-07", "-1E+300", "285"})
        EXPECT_TRUE(IsPlainNumber(number)) << number;
    for (const char* other :
         {"", "-", "+", ".", "1e", "1e+", "-1-1", "--1", "1,5", "=1", " 1", "0x10", "inf", "-nan"})
        EXPECT_FALSE(IsPlainNumber(other)) << other;
}

TEST(TextEdges, TakeOffTheByteOrderMarkAndTheBlanks) {
    EXPECT_EQ(WithoutByteOrderMark("\xEF\xBB\xBFrow,output"), "row,output");
    EXPECT_EQ(WithoutByteOrderMark("row"), "row");
    EXPECT_EQ(WithoutByteOrderMark("\xEF\xBB"), "\xEF\xBB"); // a mark cut short is kept
    EXPECT_EQ(TrimBlanks(" \t 1.5 \t"), "1.5");
    EXPECT_EQ(TrimBlanks("a b"), "a b");
    EXPECT_EQ(TrimBlanks(" \t "), "");
    EXPECT_EQ(TrimBlanks("\r1\n"), "\r1\n"); // line ends are no blanks
}

} // namespace
} // namespace quorvane
