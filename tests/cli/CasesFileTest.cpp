#include "cli/CasesFile.h"

#include "core/CalculationInputs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quorvane::batch {
namespace {

using Fields = std::vector<std::string>;

std::vector<Fields> FieldsOf(const std::vector<CsvRecord>& records) {
    std::vector<Fields> fields;
    for (const CsvRecord& record : records)
        fields.push_back(record.fields);
    return fields;
}

struct CsvCase {
    const char* name;
    std::string text;
    std::vector<Fields> expected;
};

void PrintTo(const CsvCase& c, std::ostream* os) {
    *os << c.name;
}

class ParseCsvTest : public ::testing::TestWithParam<CsvCase> {};

TEST_P(ParseCsvTest, SplitsRecordsAndFields) {
    EXPECT_EQ(FieldsOf(ParseCsv(GetParam().text)), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Forms, ParseCsvTest,
    ::testing::Values(
        CsvCase{"Plain", "a,b\n1,2\n", {{"a", "b"}, {"1", "2"}}},
        CsvCase{"NoFinalLineEnd", "a,b\n1,2", {{"a", "b"}, {"1", "2"}}},
        CsvCase{"CrLf", "a,b\r\n1,2\r\n", {{"a", "b"}, {"1", "2"}}},
        CsvCase{"QuotedComma", "output\n\"a,b.txt\"\n", {{"output"}, {"a,b.txt"}}},
        CsvCase{"DoubledQuote", "x\n\"say \"\"hi\"\"\"\n", {{"x"}, {"say \"hi\""}}},
        CsvCase{"QuotedLineEnd", "x,y\n\"1\r\n2\",3\n", {{"x", "y"}, {"1\r\n2", "3"}}},
        CsvCase{"EmptyFields", "a,b,c\n,,\n", {{"a", "b", "c"}, {"", "", ""}}},
        CsvCase{"TrailingComma", "a,b\n1,", {{"a", "b"}, {"1", ""}}},
        CsvCase{"EmptyQuoted", "a\n\"\"\n", {{"a"}, {""}}},
        CsvCase{"BlankLinesSkipped", "\na\n\r\n1\n\n", {{"a"}, {"1"}}},
        CsvCase{"ByteOrderMark",
                "\xEF\xBB\xBF"
                "a\n1\n",
                {{"a"}, {"1"}}},
        CsvCase{"BlanksKept", "a\n 0.32 \n", {{"a"}, {" 0.32 "}}},
        CsvCase{"DecimalCommaQuoted", "a,b\n\"0,32\",1\n", {{"a", "b"}, {"0,32", "1"}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ParseCsv, RecordsKnowTheLineTheyStartOn) {
    const auto records = ParseCsv("a\n\n\"x\ny\"\nz\n");
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].line, 1);
    EXPECT_EQ(records[1].line, 3);
    EXPECT_EQ(records[2].line, 5);
}

struct MalformedCase {
    const char* name;
    std::string text;
    std::string lineText;
};

void PrintTo(const MalformedCase& c, std::ostream* os) {
    *os << c.name;
}

class MalformedCsvTest : public ::testing::TestWithParam<MalformedCase> {};

TEST_P(MalformedCsvTest, IsRejectedNamingTheLine) {
    try {
        ParseCsv(GetParam().text);
        FAIL() << "accepted";
    } catch (const CasesError& error) {
        EXPECT_NE(std::string(error.what()).find(GetParam().lineText), std::string::npos)
            << error.what();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Forms, MalformedCsvTest,
    ::testing::Values(MalformedCase{"UnclosedQuote", "a\n1\n\"2,3\n", "line 3"},
                      MalformedCase{"TextAfterClosingQuote", "a,b\n\"1\"x,2\n", "line 2"},
                      MalformedCase{"QuoteInsideField", "a\n1\nab\"c\n", "line 3"}),
    [](const auto& info) { return std::string(info.param.name); });

FieldTexts BaseTexts() {
    FieldTexts base = DefaultFieldTexts('.');
    base[static_cast<std::size_t>(Field::FlowRate)] = "99.5"; // as if given on the command line
    return base;
}

std::string TextOf(const StudyCase& study, Field field) {
    return study.texts[static_cast<std::size_t>(field)];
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
    for (int k = 0; k < kFieldCount - 1; ++k)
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
        BadCasesCase{"HeaderOnly", "output\n", "no cases"}, BadCasesCase{"Empty", "", "empty"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ReadCasesFile, MissingFileIsAnError) {
    EXPECT_THROW(ReadCasesFile("/nonexistent/quorvane/cases.csv", BaseTexts()), CasesError);
}

struct NumberedCase {
    std::string name;
    int number;
    int width;
    std::string expected;
};

void PrintTo(const NumberedCase& c, std::ostream* os) {
    *os << c.expected;
}

class NumberedFileNameTest : public ::testing::TestWithParam<NumberedCase> {};

TEST_P(NumberedFileNameTest, InsertsTheNumberBeforeTheExtension) {
    EXPECT_EQ(NumberedFileName(GetParam().name, GetParam().number, GetParam().width),
              GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Names, NumberedFileNameTest,
                         ::testing::Values(NumberedCase{"result.txt", 7, 3, "result_007.txt"},
                                           NumberedCase{"result.txt", 1234, 4, "result_1234.txt"},
                                           NumberedCase{"out", 2, 3, "out_002"},
                                           NumberedCase{"runs.v2/out", 2, 3, "runs.v2/out_002"},
                                           NumberedCase{"runs/a.b.txt", 10, 3, "runs/a.b_010.txt"},
                                           NumberedCase{".hidden", 1, 3, ".hidden_001"}));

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

class BadSweepTest : public ::testing::TestWithParam<const char*> {};

TEST_P(BadSweepTest, IsRejected) {
    EXPECT_THROW(SweepCases(GetParam(), DefaultFieldTexts('.'), '.'), CasesError);
}

INSTANTIATE_TEST_SUITE_P(Sweeps, BadSweepTest,
                         ::testing::Values("flow-rate", "flow-rate=1:2", "flow-rate=1:2:3:4",
                                           "flowrate=1:2:3", "output=1:2:3", "flow-rate=a:2:3",
                                           "flow-rate=1,5:2:3", "flow-rate=1:2:0",
                                           "flow-rate=1:2:x", "flow-rate=1:2:-3"));

} // namespace
} // namespace quorvane::batch
