// The built executable, run from a shell as scripts run it.

#include "cli/Csv.h"
#include "core/RunSequence.h"
#include "tests/support/CaseNames.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/wait.h>

namespace quorvane::batch {
namespace {

using quorvane::testing::CountLines;
using quorvane::testing::ReadBytes;
using quorvane::testing::TempDir;
using quorvane::testing::WriteBytes;

struct ToolResult {
    int status = -1;
    std::string out;
    std::string err;
};

std::string Quoted(const std::string& text) {
    std::string quoted = "'";
    for (const char c : text) {
        if (c == '\'')
            quoted += "'\\''";
        else
            quoted += c;
    }
    return quoted + "'";
}

// Runs the tool in `dir` with the C locale (full stop as decimal separator).
ToolResult RunTool(const TempDir& dir, const std::vector<std::string>& args) {
    const std::string outFile = dir / ".stdout";
    const std::string errFile = dir / ".stderr";
    std::string command = "cd " + Quoted(dir.path().string()) + " && env LC_ALL=C " +
                          Quoted(QUORVANE_BATCH_EXECUTABLE);
    for (const std::string& arg : args)
        command += " " + Quoted(arg);
    command += " >" + Quoted(outFile) + " 2>" + Quoted(errFile) + " </dev/null";
    const int raw = std::system(command.c_str());
    ToolResult result;
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    result.out = ReadBytes(outFile);
    result.err = ReadBytes(errFile);
    std::filesystem::remove(outFile);
    std::filesystem::remove(errFile);
    return result;
}

// What the desktop program writes with its default texts.
std::string DesktopDefaultRun(const TempDir& dir, RunOutcome* outcome = nullptr) {
    FieldTexts texts = DefaultFieldTexts('.');
    texts[static_cast<std::size_t>(Field::SaveFileName)] = dir / "desktop.txt";
    CalculationInputs inputs;
    RunOutcome run = RunFromTexts(texts, '.', inputs);
    EXPECT_EQ(run.status, RunStatus::Finished);
    const std::string bytes = ReadBytes(dir / "desktop.txt");
    std::filesystem::remove(dir / "desktop.txt");
    if (outcome)
        *outcome = std::move(run);
    return bytes;
}

std::vector<std::string> FilesIn(const TempDir& dir) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(BatchTool, DefaultRunWritesTheDesktopProgramsBytes) {
    TempDir dir;
    RunOutcome direct;
    const std::string expected = DesktopDefaultRun(dir, &direct);
    const ToolResult run = RunTool(dir, {});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    ASSERT_EQ(FilesIn(dir), std::vector<std::string>{"result.txt"});
    EXPECT_EQ(ReadBytes(dir / "result.txt"), expected);
    EXPECT_EQ(CountLines(expected), 51 + 21 + 29);

    char line[200];
    std::snprintf(line, sizeof line,
                  "result.txt: 51 stations, inlet pressure %.4f kgf/cm2, outlet average "
                  "temperature %.3f degC\n",
                  direct.table->pressure(1), direct.averageTemperature);
    EXPECT_EQ(run.out, line);
}

TEST(BatchTool, NegativeValueInEitherFormReachesTheRun) {
    TempDir dir;
    const ToolResult separate = RunTool(dir, {"--shift-bb", "-18.5", "-o", "a.txt"});
    const ToolResult joined = RunTool(dir, {"--shift-bb=-18.5", "--output=b.txt"});
    ASSERT_EQ(separate.status, 0) << separate.err;
    ASSERT_EQ(joined.status, 0) << joined.err;
    EXPECT_EQ(ReadBytes(dir / "a.txt"), ReadBytes(dir / "b.txt"));
    EXPECT_NE(ReadBytes(dir / "a.txt"), DesktopDefaultRun(dir));
    EXPECT_NE(ReadBytes(dir / "a.txt").find("-18.500"), std::string::npos);
}

struct StatusCase {
    const char* name;
    std::vector<std::string> args;
    int status;
    std::string message; // the whole of stderr for a run's own outcome; a part otherwise
    int resultLines;     // lines of result.txt afterwards, -1 when it must not exist
};

void PrintTo(const StatusCase& c, std::ostream* os) {
    *os << c.name;
}

class ExitStatusTest : public ::testing::TestWithParam<StatusCase> {};

TEST_P(ExitStatusTest, MessageOnStderrAndFileAsExpected) {
    TempDir dir;
    const StatusCase& c = GetParam();
    const ToolResult run = RunTool(dir, c.args);
    EXPECT_EQ(run.status, c.status) << run.err;
    if (c.message.empty() || c.message.back() == '\n') {
        EXPECT_EQ(run.err, c.message);
    } else {
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
    if (c.status != 0) {
        EXPECT_EQ(run.out, "");
    }
    if (c.resultLines < 0) {
        EXPECT_FALSE(std::filesystem::exists(dir / "result.txt"));
    } else {
        EXPECT_EQ(CountLines(ReadBytes(dir / "result.txt")), c.resultLines);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Outcomes, ExitStatusTest,
    ::testing::Values(
        StatusCase{"Finished", {"--flow-rate", "80"}, 0, "", 101},
        StatusCase{"NotANumber", {"--slit-width", "1,5"}, 2, "Input value is not correct!\n", -1},
        StatusCase{"FailsItsTest", {"--flow-rate=0"}, 2, "Value of Flow Rate is not correct\n", -1},
        StatusCase{"NegativeWidth", {"--slit-width", "-1"}, 2, "Slit Width is not correct\n", -1},
        StatusCase{"TooManyDivisions",
                   {"--height-divisions", "1001"},
                   2,
                   "Number of Height Division is too large\n",
                   -1},
        StatusCase{"EmptyName", {"-o", ""}, 2, "Save File Name is not correct\n", -1},
        StatusCase{"UnknownOption", {"--flowrate", "3"}, 2, "--flowrate", -1},
        StatusCase{"MissingDirectory",
                   {"-o", "missing/result.txt"},
                   3,
                   "File can not open! (missing/result.txt: No such file or directory)\n",
                   -1},
        StatusCase{
            "InvalidOperation", {"--sutterby-b", "0"}, 4, "Invalid floating point operation", 21}),
    testing::CaseName());

TEST(BatchTool, RejectedRunLeavesAnEarlierFileAlone) {
    TempDir dir;
    WriteBytes(dir / "result.txt", "earlier run\r\n");
    const ToolResult run = RunTool(dir, {"--density", "0"});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(ReadBytes(dir / "result.txt"), "earlier run\r\n");
}

TEST(BatchTool, CasesFileWithABadRowRunsTheOthers) {
    TempDir dir;
    WriteBytes(dir / "cases.csv", "flow-rate,output\r\n"
                                  "90,a.txt\r\n"
                                  "0,b.txt\r\n"
                                  "110,\"c,1.txt\"\r\n");
    const ToolResult run = RunTool(dir, {"--cases", "cases.csv", "--slit-opening", "0.30"});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "row 2 (b.txt): Value of Flow Rate is not correct\n");
    EXPECT_FALSE(std::filesystem::exists(dir / "b.txt"));
    EXPECT_NE(run.out.find("a.txt: 51 stations"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("c,1.txt: 51 stations"), std::string::npos) << run.out;
    // The command line's opening reached the cases: the echo shows it.
    EXPECT_NE(ReadBytes(dir / "a.txt").find("0.300"), std::string::npos);
    EXPECT_EQ(CountLines(ReadBytes(dir / "c,1.txt")), 101);
}

TEST(BatchTool, StudyReturnsTheWorstStatus) {
    TempDir dir;
    WriteBytes(dir / "cases.csv", "sutterby-b,layers,output\n"
                                  "0.3,20,a.txt\n"
                                  "0,20,b.txt\n"
                                  "0.3,1,c.txt\n"
                                  "0.3,20,missing/d.txt\n");
    const ToolResult run = RunTool(dir, {"--cases", "cases.csv", "-j", "2"});
    EXPECT_EQ(run.status, 4);
    EXPECT_NE(run.err.find("row 2 (b.txt): Invalid floating point operation"), std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("row 3 (c.txt): Value of No. of Layers is not correct\n"),
              std::string::npos);
    EXPECT_NE(run.err.find("row 4 (missing/d.txt): File can not open! (missing/d.txt: No such "
                           "file or directory)\n"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(CountLines(ReadBytes(dir / "a.txt")), 101);
    EXPECT_EQ(CountLines(ReadBytes(dir / "b.txt")), 21); // the head only
}

struct BadStudyCase {
    const char* name;
    std::string cases;
    std::vector<std::string> extraArgs;
    std::string message; // the whole of stderr
};

void PrintTo(const BadStudyCase& c, std::ostream* os) {
    *os << c.name;
}

class BadStudyTest : public ::testing::TestWithParam<BadStudyCase> {};

TEST_P(BadStudyTest, StopsBeforeAnyCaseRuns) {
    TempDir dir;
    WriteBytes(dir / "cases.csv", GetParam().cases);
    std::vector<std::string> args = {"--cases", "cases.csv"};
    args.insert(args.end(), GetParam().extraArgs.begin(), GetParam().extraArgs.end());
    const ToolResult run = RunTool(dir, args);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, GetParam().message);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(FilesIn(dir), std::vector<std::string>{"cases.csv"});
}

INSTANTIATE_TEST_SUITE_P(
    Files, BadStudyTest,
    ::testing::Values(
        BadStudyCase{"UnknownColumn",
                     "flow-rate,outptu\n90,a.txt\n",
                     {},
                     "quorvane-batch: cases.csv: line 1: unknown column \"outptu\"\n"},
        BadStudyCase{"MalformedLine",
                     "flow-rate,output\n90,a.txt\n\"100,b.txt\n",
                     {},
                     "quorvane-batch: cases.csv: line 3: quoted field is not closed\n"},
        BadStudyCase{"ShortRow",
                     "flow-rate,output\n90,a.txt\n100\n",
                     {},
                     "quorvane-batch: cases.csv: line 3: 1 fields where the header names 2\n"},
        BadStudyCase{"SameOutputTwice",
                     "flow-rate,output\n90,a.txt\n100,./a.txt\n",
                     {},
                     "quorvane-batch: rows 1 and 2 both write the result file ./a.txt\n"},
        BadStudyCase{"NoOutputColumn",
                     "flow-rate\n90\n100\n",
                     {},
                     "quorvane-batch: rows 1 and 2 both write the result file result.txt\n"},
        BadStudyCase{"SummaryIsAnOutput",
                     "output\na.txt\n",
                     {"--summary", "a.txt"},
                     "quorvane-batch: row 1 writes its result to the summary file a.txt\n"}),
    testing::CaseName());

TEST(BatchTool, MissingCasesFileIsAnError) {
    TempDir dir;
    const ToolResult run = RunTool(dir, {"--cases", "none.csv"});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "quorvane-batch: cannot read the cases file none.csv\n");
}

TEST(BatchTool, ParallelRunsWriteTheSameFilesAsSerialOnes) {
    TempDir serial, parallel;
    const std::vector<std::string> sweep = {"--sweep", "flow-rate=60:150:8", "--layers", "30", "-o",
                                            "run.txt"};
    auto args = sweep;
    args.insert(args.end(), {"-j", "1"});
    const ToolResult one = RunTool(serial, args);
    args = sweep;
    args.insert(args.end(), {"-j", "4"});
    const ToolResult four = RunTool(parallel, args);
    ASSERT_EQ(one.status, 0) << one.err;
    ASSERT_EQ(four.status, 0) << four.err;
    EXPECT_EQ(one.out, four.out); // reported in row order whatever finished first
    // Not a terminal: no progress line.
    EXPECT_EQ(one.err, "");
    EXPECT_EQ(four.err, "");
    const auto names = FilesIn(serial);
    ASSERT_EQ(names.size(), 8u);
    EXPECT_EQ(names.front(), "run_001.txt");
    EXPECT_EQ(names.back(), "run_008.txt");
    EXPECT_EQ(FilesIn(parallel), names);
    for (const std::string& name : names)
        EXPECT_EQ(ReadBytes(serial / name), ReadBytes(parallel / name)) << name;
    EXPECT_NE(ReadBytes(serial / "run_001.txt"), ReadBytes(serial / "run_008.txt"));
}

TEST(BatchTool, SweepWithSummary) {
    TempDir dir;
    const ToolResult run =
        RunTool(dir, {"--sweep", "wall-temperature-2=280:-20:4", "--summary", "summary.csv"});
    // 280, 180, 80 pass; -20 fails the wall temperature test.
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "row 4 (result_004.txt): Value of Wall Temp. - 2 is not correct\n");
    const auto records = ParseCsv(ReadBytes(dir / "summary.csv"));
    ASSERT_EQ(records.size(), 5u);
    EXPECT_EQ(records[0].fields.size(), 8u);
    EXPECT_EQ(records[0].fields[0], "row");
    for (int row = 1; row <= 4; ++row) {
        const auto& fields = records[static_cast<std::size_t>(row)].fields;
        ASSERT_EQ(fields.size(), 8u);
        EXPECT_EQ(fields[0], std::to_string(row));
        EXPECT_EQ(fields[1], "result_00" + std::to_string(row) + ".txt");
        EXPECT_EQ(fields[2], row < 4 ? "finished" : "rejected");
    }
    // The first case is the default run.
    EXPECT_EQ(ReadBytes(dir / "result_001.txt"), DesktopDefaultRun(dir));
}

} // namespace
} // namespace quorvane::batch
