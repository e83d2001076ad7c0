#include "cli/Study.h"

#include "cli/CasesFile.h"
#include "core/RunSequence.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace quorvane::batch {
namespace {

using quorvane::testing::TempDir;

TEST(ExitStatusOf, GroupsOutcomesByWhatTheUserMustDo) {
    const std::vector<std::pair<RunStatus, int>> table = {
        {RunStatus::Finished, 0},        {RunStatus::Rejected, 2},
        {RunStatus::FileNotCreated, 3},  {RunStatus::OutputError, 3},
        {RunStatus::ArithmeticFault, 4}, {RunStatus::NoConvergence, 4},
    };
    for (const auto& [status, expected] : table)
        EXPECT_EQ(ExitStatusOf(status), expected) << StatusName(status);
}

StudyCase CaseWritingTo(int row, const std::string& output) {
    StudyCase study{row, DefaultFieldTexts('.')};
    study.texts[static_cast<std::size_t>(Field::SaveFileName)] = output;
    return study;
}

TEST(FindSharedOutput, SameFileUnderTwoSpellingsIsFound) {
    TempDir dir;
    const auto message =
        FindSharedOutput({CaseWritingTo(1, dir / "a.txt"), CaseWritingTo(2, dir / "b.txt"),
                          CaseWritingTo(3, (dir.path() / "sub" / ".." / "a.txt").string())},
                         "");
    ASSERT_TRUE(message.has_value());
    EXPECT_NE(message->find("rows 1 and 3"), std::string::npos) << *message;
}

TEST(FindSharedOutput, DistinctFilesPassAndTheSummaryCountsAsAFile) {
    TempDir dir;
    const std::vector<StudyCase> cases = {CaseWritingTo(1, dir / "a.txt"),
                                          CaseWritingTo(2, dir / "b.txt"), CaseWritingTo(3, "")};
    EXPECT_FALSE(FindSharedOutput(cases, dir / "summary.csv").has_value());
    const auto message = FindSharedOutput(cases, dir / "b.txt");
    ASSERT_TRUE(message.has_value());
    EXPECT_NE(message->find("row 2"), std::string::npos) << *message;
}

// A finished case, a rejected one, a faulting one and one whose directory is missing.
std::vector<StudyCase> MixedCases(const TempDir& dir) {
    std::vector<StudyCase> cases = {
        CaseWritingTo(1, dir / "ok.txt"), CaseWritingTo(2, dir / "rejected.txt"),
        CaseWritingTo(3, dir / "fault.txt"), CaseWritingTo(4, dir / "missing/x.txt")};
    cases[1].texts[static_cast<std::size_t>(Field::Density)] = "0";
    cases[2].texts[static_cast<std::size_t>(Field::SutterbyB)] = "0";
    return cases;
}

TEST(RunCases, ReportsEachCaseInOrderWhateverTheThreads) {
    TempDir dir;
    const auto cases = MixedCases(dir);
    std::vector<std::size_t> calls;
    const auto reports = RunCases(cases, '.', 3, [&](std::size_t done, std::size_t total) {
        EXPECT_EQ(total, cases.size());
        calls.push_back(done);
    });
    EXPECT_EQ(calls, (std::vector<std::size_t>{1, 2, 3, 4}));
    ASSERT_EQ(reports.size(), 4u);
    EXPECT_EQ(reports[0].status, RunStatus::Finished);
    EXPECT_EQ(reports[0].stations, 51);
    EXPECT_EQ(reports[1].status, RunStatus::Rejected);
    EXPECT_EQ(reports[1].message, "Value of Density is not correct");
    EXPECT_EQ(reports[2].status, RunStatus::ArithmeticFault);
    EXPECT_EQ(reports[3].status, RunStatus::FileNotCreated);
    EXPECT_EQ(reports[3].message,
              "File can not open! (" +
                  cases[3].texts[static_cast<std::size_t>(Field::SaveFileName)] +
                  ": No such file or directory)");
    for (std::size_t k = 0; k < reports.size(); ++k) {
        EXPECT_EQ(reports[k].row, static_cast<int>(k) + 1);
        EXPECT_EQ(reports[k].output, cases[k].texts[static_cast<std::size_t>(Field::SaveFileName)]);
    }
    EXPECT_EQ(WorstExitStatus(reports), 4);
    EXPECT_EQ(WorstExitStatus({}), 0);
}

TEST(FormatSummary, OneLinePerCaseWithTheColumnsFilled) {
    TempDir dir;
    const auto cases = MixedCases(dir);
    // A file name with a comma must come back whole from the quoted field.
    std::vector<StudyCase> all = cases;
    all.push_back(CaseWritingTo(5, dir / "with,comma.txt"));
    const auto reports = RunCases(all, '.', 2);
    const auto records = ParseCsv(FormatSummary(reports));
    ASSERT_EQ(records.size(), all.size() + 1);
    EXPECT_EQ(records[0].fields,
              (std::vector<std::string>{"row", "output", "status", "message",
                                        "inlet_pressure_kgf_cm2", "outlet_average_temperature_degC",
                                        "max_temperature_degC", "run_time_ms"}));
    for (std::size_t k = 1; k < records.size(); ++k)
        ASSERT_EQ(records[k].fields.size(), 8u) << "line " << k + 1;

    // The finished case carries the numbers of the same run made directly.
    CalculationInputs inputs;
    FieldTexts texts = DefaultFieldTexts('.');
    texts[static_cast<std::size_t>(Field::SaveFileName)] = dir / "direct.txt";
    const RunOutcome direct = RunFromTexts(texts, '.', inputs);
    ASSERT_EQ(direct.status, RunStatus::Finished);
    double hottest = direct.table->temperature(1, 1);
    for (int s = 1; s <= direct.table->stationCount(); ++s)
        for (int n = 1; n <= direct.table->nodeCount(); ++n)
            hottest = std::max(hottest, direct.table->temperature(n, s));

    const auto& ok = records[1].fields;
    EXPECT_EQ(ok[0], "1");
    EXPECT_EQ(ok[1], dir / "ok.txt");
    EXPECT_EQ(ok[2], "finished");
    EXPECT_EQ(ok[3], "");
    EXPECT_EQ(std::strtod(ok[4].c_str(), nullptr), direct.table->pressure(1));
    EXPECT_EQ(std::strtod(ok[5].c_str(), nullptr), direct.averageTemperature);
    EXPECT_EQ(std::strtod(ok[6].c_str(), nullptr), hottest);
    EXPECT_GE(hottest, 290.0); // wall 1 is held at 290 degC
    EXPECT_GT(std::strtod(ok[7].c_str(), nullptr), 0.0);

    const auto& rejected = records[2].fields;
    EXPECT_EQ(rejected[2], "rejected");
    EXPECT_EQ(rejected[3], "Value of Density is not correct");
    EXPECT_EQ(rejected[4], "");
    EXPECT_EQ(rejected[6], "");
    EXPECT_EQ(records[3].fields[2], "arithmetic-fault");
    EXPECT_NE(records[3].fields[3].find("Invalid floating point operation"), std::string::npos);
    EXPECT_EQ(records[4].fields[2], "file-not-created");
    EXPECT_EQ(records[5].fields[1], dir / "with,comma.txt");
    EXPECT_EQ(records[5].fields[2], "finished");
}

TEST(FinishedLine, NamesTheFileStationsPressureAndTemperature) {
    CaseReport report;
    report.output = "result.txt";
    report.stations = 51;
    report.inletPressure = 113.89812;
    report.averageTemperature = 286.02449;
    EXPECT_EQ(FinishedLine(report), "result.txt: 51 stations, inlet pressure 113.8981 kgf/cm2, "
                                    "outlet average temperature 286.024 degC");
}

} // namespace
} // namespace quorvane::batch
