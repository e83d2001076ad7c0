#include "core/Sweep.h"

#include "core/CalculationInputs.h"
#include "tests/support/CaseNames.h"

#include <gtest/gtest.h>

#include <malloc.h>
#include <string>
#include <tuple>
#include <vector>

namespace quorvane::batch {
namespace {

std::string TextOf(const StudyCase& study, Field field) {
    return study.texts[static_cast<std::size_t>(field)];
}

std::vector<StudyCase> SweepCases(std::string_view sweep, const FieldTexts& base, char separator) {
    const Sweep cases(sweep, base, separator);
    std::vector<StudyCase> all;
    for (std::size_t k = 0; k < cases.size(); ++k)
        all.push_back(cases.at(k));
    return all;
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

TEST(SweepCases, ValuesAreTheDecimalsTheyStandFor) {
    struct Case {
        const char* sweep;
        Field field;
        std::vector<std::string> texts;
    };
    const Case cases[] = {
        {"slit-opening=0.28:0.36:5", Field::SlitOpening, {"0.28", "0.3", "0.32", "0.34", "0.36"}},
        {"conductivity=0.0001:0.002:3", Field::ThermalConductivity, {"1e-04", "0.00105", "0.002"}},
        {"slit-opening=0.1:0.2:4",
         Field::SlitOpening,
         {"0.1", "0.13333333333333333", "0.16666666666666669", "0.2"}},
    };
    for (const Case& c : cases) {
        const auto all = SweepCases(c.sweep, DefaultFieldTexts('.'), '.');
        ASSERT_EQ(all.size(), c.texts.size()) << c.sweep;
        for (std::size_t k = 0; k < all.size(); ++k)
            EXPECT_EQ(TextOf(all[k], c.field), c.texts[k]) << c.sweep << " case " << k + 1;
    }
}

TEST(SweepCases, CountsStepByWholeNumbers) {
    const auto cases = SweepCases("layers=10:20:6", DefaultFieldTexts('.'), '.');
    std::vector<std::string> layers;
    for (const StudyCase& study : cases)
        layers.push_back(TextOf(study, Field::LayerCount));
    EXPECT_EQ(layers, (std::vector<std::string>{"10", "12", "14", "16", "18", "20"}));
    const auto down = SweepCases("height-divisions=1000:2:3", DefaultFieldTexts('.'), '.');
    EXPECT_EQ(TextOf(down[1], Field::HeightDivisionCount), "501");
}

// "layers=10:11:3" used to run 10, 11, 11: the half step was rounded and a count repeated.
TEST(SweepCases, CountSweepWithFractionalValuesIsRefused) {
    for (const char* sweep : {"layers=10:11:3", "layers=10:20:4", "layers=10.5:20:2",
                              "height-divisions=2:3e9:2", "layers=1e300:2:2"}) {
        try {
            SweepCases(sweep, DefaultFieldTexts('.'), '.');
            FAIL() << sweep << " accepted";
        } catch (const CasesError& error) {
            EXPECT_NE(std::string(error.what()).find("is a count"), std::string::npos)
                << error.what();
        }
    }
}

// "flow-rate=1e308:-1e308:3" used to give -inf in the middle: the difference of the bounds
// overflowed a double.
TEST(SweepCases, HugeBoundsGiveFiniteValuesBetweenThem) {
    const auto cases = SweepCases("flow-rate=1e308:-1e308:5", DefaultFieldTexts('.'), '.');
    const std::vector<std::string> expected = {"1e+308", "5e+307", "0", "-5e+307", "-1e+308"};
    for (std::size_t k = 0; k < cases.size(); ++k) {
        EXPECT_EQ(TextOf(cases[k], Field::FlowRate), expected[k]);
        EXPECT_TRUE(ParseReal(TextOf(cases[k], Field::FlowRate), '.').has_value());
    }
}

// An empty -o used to write "_001", "_002", ... beside the study.
TEST(SweepCases, EmptyResultFileNameIsRefused) {
    FieldTexts base = DefaultFieldTexts('.');
    base[static_cast<std::size_t>(Field::SaveFileName)] = "";
    try {
        SweepCases("flow-rate=1:2:3", base, '.');
        FAIL() << "accepted";
    } catch (const CasesError& error) {
        EXPECT_STREQ(error.what(),
                     "Save File Name is not correct (output: \"\"; must not be empty)");
    }
}

// A million-case sweep used to allocate a gigabyte of cases before the first one ran.
TEST(SweepCases, AMillionCasesTakeNoMoreMemoryThanThree) {
    const std::size_t before = mallinfo2().uordblks;
    const Sweep sweep("flow-rate=1:1000000:1000000", DefaultFieldTexts('.'), '.');
    const std::size_t after = mallinfo2().uordblks;
    EXPECT_LT(after - before, 64u * 1024u);
    ASSERT_EQ(sweep.size(), 1'000'000u);
    const StudyCase last = sweep.at(999'999);
    EXPECT_EQ(last.row, 1'000'000);
    EXPECT_EQ(TextOf(last, Field::FlowRate), "1e+06"); // the shortest text of 1000000
    EXPECT_EQ(TextOf(last, Field::SaveFileName), "result_1000000.txt");
    EXPECT_EQ(TextOf(sweep.at(1), Field::SaveFileName), "result_0000002.txt");
    EXPECT_TRUE(sweep.namesAreNumbered());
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
                      BadSweepCase{"CountAboveTheLimit", "flow-rate=1:2:1000001", kCount},
                      BadSweepCase{"StartBeyondTheDoubles", "flow-rate=1e999:2:3", kBounds}),
    testing::CaseName());

// A grid: every first value with every second one, the second fastest, numbered in that order
// with a width for the whole grid; the other fields keep the template's texts.
TEST(SweepGrid, CrossesTheTwoSweepsSecondFastest) {
    FieldTexts base = DefaultFieldTexts(',');
    base[static_cast<std::size_t>(Field::SaveFileName)] = "runs/r.txt";
    const SweepGrid grid("flow-rate=80:120:3", "wall-temperature-1=270:290,5:2", base, ',');
    ASSERT_EQ(grid.size(), 6u);
    EXPECT_EQ(grid.fieldsSet(), (std::vector<Field>{Field::FlowRate, Field::WallTemperature1}));
    const std::vector<std::vector<std::string>> expected = {
        {"80", "270", "runs/r_001.txt"},  {"80", "290,5", "runs/r_002.txt"},
        {"100", "270", "runs/r_003.txt"}, {"100", "290,5", "runs/r_004.txt"},
        {"120", "270", "runs/r_005.txt"}, {"120", "290,5", "runs/r_006.txt"}};
    for (std::size_t k = 0; k < grid.size(); ++k) {
        const StudyCase study = grid.at(k);
        EXPECT_EQ(study.row, static_cast<int>(k) + 1);
        EXPECT_EQ((std::vector<std::string>{TextOf(study, Field::FlowRate),
                                            TextOf(study, Field::WallTemperature1),
                                            TextOf(study, Field::SaveFileName)}),
                  expected[k])
            << k;
        EXPECT_EQ(TextOf(study, Field::Density), TextOf(grid.at(0), Field::Density));
    }
    // 40 x 30 cases: four digits, so that the names still sort in case order.
    const SweepGrid wide("flow-rate=80:120:40", "layers=10:39:30", base, ',');
    EXPECT_EQ(TextOf(wide.at(1199), Field::SaveFileName), "runs/r_1200.txt");
    EXPECT_EQ(TextOf(wide.at(1199), Field::LayerCount), "39");
}

TEST(SweepGrid, RefusesOneOptionTwiceAGridTooLargeAndABadSweep) {
    const FieldTexts base = DefaultFieldTexts('.');
    for (const auto& [first, second, words] :
         std::vector<std::tuple<const char*, const char*, const char*>>{
             {"flow-rate=1:2:3", "flow-rate=4:5:6", "same input, flow-rate"},
             {"flow-rate=1:2:1000", "density=0.9:1:1001", "more than 1000000"},
             {"flow-rate=1:2:3", "density=0.9:x:2", "--sweep density=0.9:x:2"}}) {
        try {
            SweepGrid(first, second, base, '.');
            ADD_FAILURE() << first << " " << second;
        } catch (const CasesError& error) {
            EXPECT_NE(std::string(error.what()).find(words), std::string::npos) << error.what();
        }
    }
}

} // namespace
} // namespace quorvane::batch
