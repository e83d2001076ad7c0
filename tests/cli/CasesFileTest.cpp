#include "cli/batch/CasesFile.h"

#include "core/CalculationInputs.h"
#include "tests/support/CaseNames.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quorvane::batch {
namespace {

FieldTexts BaseTexts() {
    FieldTexts base = DefaultFieldTexts('.');
    base[static_cast<std::size_t>(Field::FlowRate)] = "99.5"; // as if given on the command line
    return base;
}

std::string TextOf(const StudyCase& study, Field field) {
    return study.texts[static_cast<std::size_t>(field)];
}

std::vector<StudyCase> CasesFromCsv(const std::string& text, const FieldTexts& base) {
    const CasesTable table(text, base);
    std::vector<StudyCase> cases;
    for (std::size_t k = 0; k < table.size(); ++k)
        cases.push_back(table.at(k));
    return cases;
}

TEST(CasesFromCsv, ColumnsOverrideAndAbsentColumnsFallBack) {
    const auto cases =
        CasesFromCsv(" slit-opening , output\n0.30,a.txt\n0.34,b.txt\n", BaseTexts());
    ASSERT_EQ(cases.size(), 2u);
    EXPECT_EQ(cases[0].row, 1);
    EXPECT_EQ(cases[1].row, 2);
    EXPECT_EQ(TextOf(cases[0], Field::SlitOpening), "0.30");
    EXPECT_EQ(TextOf(cases[1], Field::SlitOpening), "0.34");
    EXPECT_EQ(TextOf(cases[1], Field::SaveFileName), "b.txt");
    // Not a column: the command line's text, then the default.
    EXPECT_EQ(TextOf(cases[0], Field::FlowRate), "99.5");
    EXPECT_EQ(TextOf(cases[0], Field::ShiftBB), "-18.58");
}

TEST(CasesFromCsv, EveryOptionNameIsAColumn) {
    const std::string header =
        "slit-width,slit-opening,slit-height,flow-rate,layers,height-divisions,eta0,sutterby-a,"
        "sutterby-b,shift-aa,shift-bb,density,specific-heat,conductivity,wall-temperature-1,"
        "wall-temperature-2,initial-temperature,output";
    const std::string row = "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,f.txt";
    const auto cases = CasesFromCsv(header + "\n" + row + "\n", BaseTexts());
    ASSERT_EQ(cases.size(), 1u);
    for (int k = 0; k < kFormFieldCount - 1; ++k)
        EXPECT_EQ(cases[0].texts[static_cast<std::size_t>(k)], std::to_string(k + 1));
    EXPECT_EQ(TextOf(cases[0], Field::SaveFileName), "f.txt");
}

struct BadCasesCase {
    const char* name;
    std::string text;
    std::string expectedPart;
};

void PrintTo(const BadCasesCase& c, std::ostream* os) {
    *os << c.name;
}

class BadCasesTest : public ::testing::TestWithParam<BadCasesCase> {};

TEST_P(BadCasesTest, IsRejectedBeforeAnyCase) {
    try {
        CasesFromCsv(GetParam().text, BaseTexts());
        FAIL() << "accepted";
    } catch (const CasesError& error) {
        EXPECT_NE(std::string(error.what()).find(GetParam().expectedPart), std::string::npos)
            << error.what();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, BadCasesTest,
    ::testing::Values(
        BadCasesCase{"UnknownColumn", "flow-rate,flowrate\n1,2\n", "unknown column \"flowrate\""},
        BadCasesCase{"DashedColumn", "--flow-rate\n1\n", "unknown column \"--flow-rate\""},
        BadCasesCase{"RepeatedColumn", "output,output\na,b\n", "appears twice"},
        BadCasesCase{"EmptyColumnName", "output,,layers\na,1,2\n", "no name"},
        BadCasesCase{"TooFewFields", "output,layers\na,1\nb\n", "line 3: 1 fields"},
        BadCasesCase{"TooManyFields", "output\na,1\n", "line 2: 2 fields"},
        BadCasesCase{"HeaderOnly", "output\n", "no cases"}, BadCasesCase{"Empty", "", "empty"},
        BadCasesCase{"NotCsv", "output\n\"a.txt\n", "line 2: quoted field is not closed"}),
    testing::CaseName());

TEST(CasesFromCsv, QuotedFieldsAndBlankLinesKeepEachCaseWhole) {
    const auto cases = CasesFromCsv("\xEF\xBB\xBF"
                                    "flow-rate,output\r\n\r\n90,\"a,\r\nb.txt\"\r\n"
                                    "\n100,\"say \"\"c\"\".txt\"\n110,d.txt",
                                    BaseTexts());
    ASSERT_EQ(cases.size(), 3u);
    EXPECT_EQ(TextOf(cases[0], Field::SaveFileName), "a,\r\nb.txt");
    EXPECT_EQ(TextOf(cases[1], Field::SaveFileName), "say \"c\".txt");
    EXPECT_EQ(TextOf(cases[2], Field::FlowRate), "110");
    EXPECT_EQ(cases[2].row, 3);
}

TEST(ReadCasesFile, MissingFileIsAnError) {
    EXPECT_THROW(ReadCasesFile("/nonexistent/quorvane/cases.csv", BaseTexts()), CasesError);
}

// A device or a FIFO used to be read until the memory ran out or forever.
TEST(ReadCasesFile, EndlessInputsAreRefusedAtOnce) {
    for (const char* path : {"/dev/zero", "/dev/null", "/"}) {
        try {
            ReadCasesFile(path, BaseTexts());
            FAIL() << path << " accepted";
        } catch (const CasesError& error) {
            EXPECT_NE(std::string(error.what()).find("not a regular file"), std::string::npos)
                << error.what();
        }
    }
}

} // namespace
} // namespace quorvane::batch
