#include "cli/Csv.h"

#include "tests/support/CaseNames.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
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
    testing::CaseName());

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
    } catch (const CsvError& error) {
        EXPECT_NE(std::string(error.what()).find(GetParam().lineText), std::string::npos)
            << error.what();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Forms, MalformedCsvTest,
    ::testing::Values(MalformedCase{"UnclosedQuote", "a\n1\n\"2,3\n", "line 3"},
                      MalformedCase{"TextAfterClosingQuote", "a,b\n\"1\"x,2\n", "line 2"},
                      MalformedCase{"QuoteInsideField", "a\n1\nab\"c\n", "line 3"}),
    testing::CaseName());

TEST(CsvField, QuotesOnlyWhatNeedsItAndReadsBackWhole) {
    const std::vector<std::pair<std::string, std::string>> table = {
        {"result.txt", "result.txt"},         {"", ""},
        {"a,b.txt", "\"a,b.txt\""},           {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"two\r\nlines", "\"two\r\nlines\""}, {"lf\nonly", "\"lf\nonly\""},
    };
    for (const auto& [text, field] : table) {
        EXPECT_EQ(CsvField(text), field) << text;
        // A record of the field and one after it splits back into the text and the other.
        const auto records = ParseCsv(CsvField(text) + ",x\n");
        ASSERT_EQ(records.size(), 1u) << text;
        EXPECT_EQ(records[0].fields, (Fields{text, "x"})) << text;
    }
}

} // namespace
} // namespace quorvane::batch
