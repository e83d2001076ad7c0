#include "cli/Sweep.h"

#include "core/CalculationInputs.h"
#include "tests/support/CaseNames.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quorvane::batch {
namespace {

std::string TextOf(const StudyCase& study, Field field) {
    return study.texts[static_cast<std::size_t>(field)];
}

struct NumberedCase {
    const char* name;
    std::string file;
    int number;
    int width;
    std::string expected;
};

void PrintTo(const NumberedCase& c, std::ostream* os) {
    *os << c.expected;
}

class NumberedFileNameTest : public ::testing::TestWithParam<NumberedCase> {};

TEST_P(NumberedFileNameTest, InsertsTheNumberBeforeTheExtension) {
    EXPECT_EQ(NumberedFileName(GetParam().file, GetParam().number, GetParam().width),
              GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Names, NumberedFileNameTest,
    ::testing::Values(NumberedCase{"PaddedToWidth", "result.txt", 7, 3, "result_007.txt"},
                      NumberedCase{"WiderThanWidth", "result.txt", 1234, 4, "result_1234.txt"},
                      NumberedCase{"NoExtension", "out", 2, 3, "out_002"},
                      NumberedCase{"DotInAFolderOnly", "runs.v2/out", 2, 3, "runs.v2/out_002"},
                      NumberedCase{"LastDotOfTheName", "runs/a.b.txt", 10, 3, "runs/a.b_010.txt"},
                      NumberedCase{"HiddenFile", ".hidden", 1, 3, ".hidden_001"}),
    testing::CaseName());

TEST(SweepCases, VariesOneOptionLinearlyAndNumbersTheFiles) {
    const auto cases = SweepCases("flow-rate=100:200:5", DefaultFieldTexts('.'), '.');
    ASSERT_EQ(cases.size(), 5u);
    const std::vector<std::string> rates = {"100", "125", "150", "175", "200"};
    for (std::size_t k = 0; k < cases.size(); ++k) {
        EXPECT_EQ(cases[k].row, static_cast<int>(k) + 1);
        EXPECT_EQ(TextOf(cases[k], Field::FlowRate), rates[k]);
        EXPECT_EQ(TextOf(cases[k], Field::SaveFileName),
                  "result_00" + std::to_string(k + 1) + ".txt");
        EXPECT_EQ(TextOf(cases[k], Field::SlitOpening), "0.32");
    }
}

TEST(SweepCases, TextsReadBackAsTheLinearValuesUnderTheSeparator) {
    FieldTexts base = DefaultFieldTexts(',');
    base[static_cast<std::size_t>(Field::SaveFileName)] = "study/run.txt";
    const auto cases = SweepCases("slit-opening=0,3:0,4:11", base, ',');
    ASSERT_EQ(cases.size(), 11u);
    EXPECT_EQ(TextOf(cases[0], Field::SlitOpening), "0,3");
    EXPECT_EQ(TextOf(cases[10], Field::SlitOpening), "0,4");
    EXPECT_EQ(TextOf(cases[10], Field::SaveFileName), "study/run_011.txt");
    for (std::size_t k = 0; k < cases.size(); ++k) {
        const auto value = ParseReal(TextOf(cases[k], Field::SlitOpening), ',');
        ASSERT_TRUE(value.has_value()) << TextOf(cases[k], Field::SlitOpening);
        EXPECT_DOUBLE_EQ(*value, 0.3 + 0.01 * static_cast<double>(k));
    }
}

TEST(SweepCases, CountsAreWholeNumbers) {
    const auto cases = SweepCases("layers=10:20:4", DefaultFieldTexts('.'), '.');
    ASSERT_EQ(cases.size(), 4u);
    EXPECT_EQ(TextOf(cases[0], Field::LayerCount), "10");
    EXPECT_EQ(TextOf(cases[1], Field::LayerCount), "13");
    EXPECT_EQ(TextOf(cases[2], Field::LayerCount), "17");
    EXPECT_EQ(TextOf(cases[3], Field::LayerCount), "20");
}

TEST(SweepCases, SingleCaseTakesStartAndWideCountsWidenTheNumber) {
    const auto one = SweepCases("shift-bb=-18:-19:1", DefaultFieldTexts('.'), '.');
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(TextOf(one[0], Field::ShiftBB), "-18");
    const auto many = SweepCases("density=0.9:1:1200", DefaultFieldTexts('.'), '.');
    EXPECT_EQ(TextOf(many.back(), Field::SaveFileName), "result_1200.txt");
}

struct BadSweepCase {
    const char* name;
    const char* sweep;
    const char* says; // the message after "--sweep SWEEP: "
};

void PrintTo(const BadSweepCase& c, std::ostream* os) {
    *os << c.sweep;
}

class BadSweepTest : public ::testing::TestWithParam<BadSweepCase> {};

TEST_P(BadSweepTest, IsRejectedNamingTheSweepAndTheFault) {
    const BadSweepCase& c = GetParam();
    try {
        SweepCases(c.sweep, DefaultFieldTexts('.'), '.');
        FAIL() << "accepted";
    } catch (const CasesError& error) {
        EXPECT_EQ(std::string(error.what()), std::string("--sweep ") + c.sweep + ": " + c.says);
    }
}

constexpr const char* kForm = "expected NAME=START:STOP:COUNT";
constexpr const char* kBounds = "START and STOP must be numbers written with \".\" as the "
                                "decimal separator";
constexpr const char* kCount = "COUNT must be a whole number from 1 to 1000000";

INSTANTIATE_TEST_SUITE_P(
    Sweeps, BadSweepTest,
    ::testing::Values(BadSweepCase{"NoRange", "flow-rate", kForm},
                      BadSweepCase{"NoCount", "flow-rate=1:2", kForm},
                      BadSweepCase{"FourParts", "flow-rate=1:2:3:4", kForm},
                      BadSweepCase{"UnknownOption", "flowrate=1:2:3",
                                   "unknown option \"flowrate\""},
                      BadSweepCase{"ResultFileSwept", "output=1:2:3",
                                   "the result file cannot be swept; it is numbered instead"},
                      BadSweepCase{"StartNotANumber", "flow-rate=a:2:3", kBounds},
                      BadSweepCase{"CommaUnderFullStop", "flow-rate=1,5:2:3", kBounds},
                      BadSweepCase{"ZeroCount", "flow-rate=1:2:0", kCount},
                      BadSweepCase{"CountNotANumber", "flow-rate=1:2:x", kCount},
                      BadSweepCase{"NegativeCount", "flow-rate=1:2:-3", kCount},
                      BadSweepCase{"CountAboveTheLimit", "flow-rate=1:2:1000001", kCount}),
    testing::CaseName());

} // namespace
} // namespace quorvane::batch
