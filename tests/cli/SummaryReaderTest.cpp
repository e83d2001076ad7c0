// The one reader of a study summary, on what the batch tool writes: line by line (a resumed
// study, a merge of shards) and whole (the study window).

#include "core/StudyReport.h"
#include "core/StudySummary.h"
#include "core/SummaryColumns.h"
#include "core/base/Csv.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace quorvane::batch {
namespace {

std::vector<CaseReport> Reports() {
    CaseReport finished;
    finished.row = 1;
    finished.output = "runs/a, first.txt"; // a comma: a quoted cell
    finished.statusName = "finished";
    finished.texts = DefaultFieldTexts('.');
    finished.stations = 101;
    finished.results.inletPressureKgfCm2 = 80.25;
    finished.results.outletAverageTemperature = 287.125;
    finished.milliseconds = 12.5;

    CaseReport rejected = finished;
    rejected.row = 2;
    rejected.output = "b.txt";
    rejected.status = RunStatus::Rejected;
    rejected.statusName = "rejected";
    rejected.message = "=Value of Flow Rate is not correct"; // written with an apostrophe
    rejected.results = {};

    CaseReport later = finished;
    later.row = 3;
    later.output = "c.txt";
    later.notes = {{NoteSeverity::Info, 0, "one, then \"two\""}};
    return {finished, rejected, later};
}

TEST(SummaryReader, ReadsBackEveryLineTheBatchToolWrites) {
    const std::vector<CaseReport> reports = Reports();
    const std::string text = FormatSummary(reports);
    std::istringstream stream(text);
    SummaryReader whole(text);
    SummaryReader streamed(stream, 1 << 20);
    for (SummaryReader* reader : {&whole, &streamed}) {
        EXPECT_EQ(reader->ReadHeader(), SummaryColumnNames());
        for (const CaseReport& report : reports) {
            const std::optional<SummaryRecord> line = reader->Next();
            ASSERT_TRUE(line.has_value()) << report.row;
            EXPECT_EQ(line->line, report.row + 1);
            EXPECT_EQ(line->fields, ParseCsv(SummaryLine(report)).at(0).fields) << report.row;
            EXPECT_EQ(line->finished, report.statusName == "finished") << report.row;
            EXPECT_EQ(SummaryRowNumber(line->fields.front()), std::size_t(report.row));
        }
        EXPECT_FALSE(reader->Next().has_value());
    }
}

TEST(StudySummary, ReadsWhatTheBatchToolWritesWhole) {
    const std::vector<CaseReport> reports = Reports();
    const StudySummary summary = StudySummary::Parse(FormatSummary(reports));
    ASSERT_EQ(summary.columns().size(), SummaryColumnNames().size());
    ASSERT_EQ(summary.cases().size(), 3u);
    ASSERT_EQ(summary.finished().size(), 2u);
    EXPECT_EQ(summary.finished()[1]->line, 4);
    const std::size_t message = *summary.column("message");
    EXPECT_EQ(summary.text(summary.cases()[1], message), reports[1].message); // apostrophe off
    const std::size_t pressure = *summary.column("inlet_pressure_kgf_cm2");
    EXPECT_EQ(summary.number(summary.cases()[0], pressure), 80.25);
    EXPECT_EQ(summary.number(summary.cases()[1], pressure), std::nullopt); // empty
    EXPECT_EQ(summary.columns()[*summary.column("flow-rate")].role, StudyColumnRole::Input);
    EXPECT_EQ(summary.columns()[pressure].role, StudyColumnRole::Result);
    const std::vector<LeftOutCount> leftOut = summary.leftOut();
    ASSERT_EQ(leftOut.size(), 1u);
    EXPECT_EQ(leftOut[0].status, "rejected");
}

// A line of other width is told with its line, and the line-by-line reading goes on past it
// (a resumed study runs that case again); the window refuses the file.
TEST(SummaryReader, TellsALineOfOtherWidthAndGoesOn) {
    const std::vector<CaseReport> reports = Reports();
    const std::string text =
        SummaryHeader() + SummaryLine(reports[0]) + "2,b.txt,finished\n" + SummaryLine(reports[2]);
    const std::size_t columns = SummaryColumnNames().size();
    SummaryReader reader(text);
    ASSERT_TRUE(reader.ReadHeader().has_value());
    EXPECT_TRUE(reader.Next().has_value());
    try {
        reader.Next();
        FAIL() << "accepted";
    } catch (const SummaryWidthError& error) {
        EXPECT_EQ(error.line(), 3);
        EXPECT_EQ(error.fields(), 3u);
        EXPECT_EQ(error.columns(), columns);
        EXPECT_EQ(std::string(error.what()),
                  "line 3: 3 fields where the header names " + std::to_string(columns));
    }
    const std::optional<SummaryRecord> after = reader.Next();
    ASSERT_TRUE(after.has_value());
    EXPECT_EQ(after->line, 4);
    EXPECT_FALSE(reader.Next().has_value());

    try {
        StudySummary::Parse(text);
        FAIL() << "accepted";
    } catch (const StudyReadError& error) {
        EXPECT_EQ(std::string(error.what()), "Line 3 holds 3 fields where the header names " +
                                                 std::to_string(columns) + " columns.");
    }
}

TEST(SummaryReader, ACutQuoteEndsTheReadingNamingItsLine) {
    SummaryReader reader("row,output,status,message\n1,\"a.txt,finished,\n");
    ASSERT_TRUE(reader.ReadHeader().has_value());
    try {
        reader.Next();
        FAIL() << "accepted";
    } catch (const CsvError& error) {
        EXPECT_EQ(error.line(), 2);
    }
    EXPECT_FALSE(SummaryReader("").ReadHeader().has_value());
}

TEST(SummaryRowNumber, IsAWholeNumberFromOne) {
    EXPECT_EQ(SummaryRowNumber("1"), 1u);
    EXPECT_EQ(SummaryRowNumber("100000"), 100000u);
    for (const char* text : {"", "0", "-1", "+1", "1.0", " 1", "x", "18446744073709551616"})
        EXPECT_EQ(SummaryRowNumber(text), std::nullopt) << text;
}

} // namespace
} // namespace quorvane::batch
