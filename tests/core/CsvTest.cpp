#include "core/base/Csv.h"

#include "tests/support/CaseNames.h"

#include <gtest/gtest.h>

#include <sstream>

#include <string>
#include <utility>
#include <vector>

namespace quorvane {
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
        // The line and the reason apart, for a reader that names the line its own way.
        EXPECT_EQ("line " + std::to_string(error.line()) + ": " + error.reason(), error.what());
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
        {"result.txt", "result.txt"},
        {"", ""},
        {"a,b.txt", "\"a,b.txt\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"two\r\nlines", "\"two\r\nlines\""},
        {"lf\nonly", "\"lf\nonly\""},
        {"-18.58", "-18.58"},
        {"+1e-07", "+1e-07"},
    };
    for (const auto& [text, field] : table) {
        EXPECT_EQ(CsvField(text), field) << text;
        // A record of the field and one after it splits back into the text and the other.
        const auto records = ParseCsv(CsvField(text) + ",x\n");
        ASSERT_EQ(records.size(), 1u) << text;
        EXPECT_EQ(records[0].fields, (Fields{text, "x"})) << text;
    }
}

// Cells echoed from a cases file used to reach the summary as they were, and a spreadsheet
// opening it ran "=cmd|' /C calc'!A0" as a formula.
TEST(CsvField, FormulaCellsAreNeutralisedAndQuoted) {
    const std::vector<std::pair<std::string, std::string>> table = {
        {"=cmd|' /C calc'!A0", "\"'=cmd|' /C calc'!A0\""},
        {"+SUM(A1:A9)", "\"'+SUM(A1:A9)\""},
        {"-2+3", "\"'-2+3\""},
        {"@SUM(1)", "\"'@SUM(1)\""},
        {"\t=1", "\"'\t=1\""},
        {"\r=1", "\"'\r=1\""},
        {"=HYPERLINK(\"x\",\"y\")", "\"'=HYPERLINK(\"\"x\"\",\"\"y\"\")\""},
        {"'kept", "\"'kept\""}, // already text to a spreadsheet: quoted, not prefixed again
    };
    for (const auto& [text, field] : table) {
        EXPECT_EQ(CsvField(text), field) << text;
        // Writing back a cell read from a summary gives the same bytes.
        const std::string cell = ParseCsv(field + "\n").at(0).fields.at(0);
        EXPECT_EQ(CsvField(cell), field) << text;
        // And the text itself comes back for a reader that shows it.
        EXPECT_EQ(TextOfCsvField(cell), text) << text;
    }
}

TEST(CsvReader, GivesWhereEachRecordStartsSoItCanBeReadAgain) {
    const std::string text = "a,b\n\n\"x\ny\",2\r\n3,4";
    CsvReader reader(text);
    std::vector<std::size_t> starts;
    std::vector<CsvRecord> records;
    for (;;) {
        starts.push_back(reader.offset());
        auto record = reader.Next();
        if (!record)
            break;
        records.push_back(std::move(*record));
    }
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(starts, (std::vector<std::size_t>{0, 5, 14, text.size()}));
    for (std::size_t k = 0; k < records.size(); ++k) {
        CsvReader again(std::string_view(text).substr(starts[k]), 0);
        EXPECT_EQ(again.Next()->fields, records[k].fields) << k;
    }
    EXPECT_EQ(records[1].fields, (Fields{"x\ny", "2"}));
    EXPECT_EQ(records[2].line, 5);
}

TEST(ReadCsvRecord, TakesRecordsAcrossLinesFromAStream) {
    std::istringstream in("row,message\n\n1,\"two\nlines, \"\"quoted\"\"\"\r\n2,plain\n");
    CsvRecord record;
    int line = 1;
    std::vector<Fields> fields;
    std::vector<int> lines;
    while (ReadCsvRecord(in, record, line, 1000)) {
        fields.push_back(record.fields);
        lines.push_back(record.line);
    }
    EXPECT_EQ(fields, (std::vector<Fields>{
                          {"row", "message"}, {"1", "two\nlines, \"quoted\""}, {"2", "plain"}}));
    EXPECT_EQ(lines, (std::vector<int>{1, 3, 5}));
}

TEST(ReadCsvRecord, RefusesEndlessRecordsAndHiddenOnes) {
    std::istringstream endless(std::string(5000, 'x'));
    CsvRecord record;
    int line = 1;
    EXPECT_THROW(ReadCsvRecord(endless, record, line, 1000), CsvError);
    // Records ended by a lone CR would otherwise vanish inside the first.
    std::istringstream oldMac("a,b\r1,2\r");
    line = 1;
    EXPECT_THROW(ReadCsvRecord(oldMac, record, line, 1000), CsvError);
}

} // namespace
} // namespace quorvane
