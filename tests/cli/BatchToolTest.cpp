// The built executable, run from a shell as scripts run it.

#include "tests/support/BatchTool.h"
#include "core/ResultReader.h"
#include "core/RunSequence.h"
#include "core/StudyReport.h"
#include "core/base/Csv.h"
#include "core/base/NumberText.h"
#include "support/TempDir.h"
#include "tests/support/CaseNames.h"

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
using quorvane::testing::RunShell;
using quorvane::testing::RunTool;
using quorvane::testing::ShellQuoted;
using quorvane::testing::StartTool;
using quorvane::testing::TempDir;
using quorvane::testing::ToolResult;
using quorvane::testing::WriteBytes;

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

    EXPECT_EQ(run.out, "result.txt: 51 stations, inlet pressure " +
                           FormatFixed(direct.table->pressure(1), 18, 4, '.') +
                           " kgf/cm2, outlet average temperature " +
                           FormatFixed(direct.averageTemperature, 18, 3, '.') + " degC\n");
    EXPECT_EQ(run.out, "result.txt: 51 stations, inlet pressure 113.8981 kgf/cm2, outlet average "
                       "temperature 286.024 degC\n");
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
        StatusCase{"NotANumber",
                   {"--slit-width", "1,5"},
                   2,
                   "Input value is not correct! (slit-width: \"1,5\" is not taken as a number)\n",
                   -1},
        StatusCase{"NotAWholeNumber",
                   {"--layers", "1.5"},
                   2,
                   "Input value is not correct! (layers: \"1.5\" is not taken as a whole "
                   "number)\n",
                   -1},
        StatusCase{"FailsItsTest",
                   {"--flow-rate=0"},
                   2,
                   "Value of Flow Rate is not correct (flow-rate: 0; must be > 0)\n",
                   -1},
        StatusCase{"NegativeWidth",
                   {"--slit-width", "-1"},
                   2,
                   "Slit Width is not correct (slit-width: -1; must be > 0)\n",
                   -1},
        StatusCase{
            "TooManyDivisions",
            {"--height-divisions", "1001"},
            2,
            "Number of Height Division is too large (height-divisions: 1001; must be 2 to 1000)\n",
            -1},
        StatusCase{"EmptyName",
                   {"-o", ""},
                   2,
                   "Save File Name is not correct (output: \"\"; must not be empty)\n",
                   -1},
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
    EXPECT_EQ(run.err,
              "row 2 (b.txt): Value of Flow Rate is not correct (flow-rate: 0; must be > 0)\n");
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
                                  "0.3,20,folder.txt\n");
    // A missing folder is refused before the first case; a folder of the file's name is met
    // by its case alone.
    std::filesystem::create_directory(dir / "folder.txt");
    const ToolResult run = RunTool(dir, {"--cases", "cases.csv", "-j", "2"});
    EXPECT_EQ(run.status, 4);
    EXPECT_NE(run.err.find("row 2 (b.txt): Invalid floating point operation"), std::string::npos)
        << run.err;
    EXPECT_NE(
        run.err.find(
            "row 3 (c.txt): Value of No. of Layers is not correct (layers: 1; must be 2 to 100)\n"),
        std::string::npos);
    EXPECT_NE(run.err.find("row 4 (folder.txt): File can not open! (folder.txt: it is a "
                           "directory)\n"),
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
                     "quorvane-batch: the result file a.txt is the summary file a.txt\n"},
        // These two used to overwrite the cases file and exit 0.
        BadStudyCase{"OutputIsTheCasesFile",
                     "output\na.txt\n./cases.csv\n",
                     {},
                     "quorvane-batch: row 2 writes its result to the cases file cases.csv\n"},
        BadStudyCase{"SummaryIsTheCasesFile",
                     "output\na.txt\n",
                     {"--summary", "./cases.csv"},
                     "quorvane-batch: the summary file ./cases.csv is the cases file cases.csv\n"},
        // A study into a folder that did not exist used to fail every case at its file.
        BadStudyCase{"MendedMissingFolder",
                     "output\na.txt\nruns/b.txt\n",
                     {},
                     "quorvane-batch: the folder runs of row 2's result file runs/b.txt does not "
                     "exist; create it, or give --create-folders\n"},
        BadStudyCase{"MendedFolderThatIsAFile",
                     "output\na.txt\ncases.csv/b.txt\n",
                     {"--create-folders"},
                     "quorvane-batch: the folder cases.csv of row 2's result file cases.csv/b.txt "
                     "is not a folder\n"},
        BadStudyCase{"ShardOfNoShape",
                     "output\na.txt\n",
                     {"--shard", "2/1"},
                     "quorvane-batch: --shard 2/1: K must be from 1 to N\nRun with --help for the "
                     "options.\n"}),
    testing::CaseName());

TEST(BatchTool, CreateFoldersMakesTheFoldersAStudyWritesInto) {
    TempDir dir;
    const ToolResult run =
        RunTool(dir, {"--sweep", "flow-rate=80:120:3", "--layers", "10", "-o", "runs/deep/r.txt",
                      "--summary", "sums/s.csv", "--json", "json/c.json", "--create-folders"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path() / "runs/deep"),
                            std::filesystem::directory_iterator()),
              3);
    EXPECT_EQ(CountLines(ReadBytes(dir / "sums/s.csv")), 4);
    EXPECT_EQ(CountLines(ReadBytes(dir / "json/c.json")), 3);
    // A single case creates its folder only when asked; without, its run fails as before.
    EXPECT_EQ(RunTool(dir, {"-o", "one/r.txt", "--create-folders"}).status, 0);
    EXPECT_TRUE(std::filesystem::exists(dir / "one/r.txt"));
    const ToolResult single = RunTool(dir, {"-o", "two/r.txt"});
    EXPECT_EQ(single.status, 3);
    EXPECT_NE(single.err.find("File can not open!"), std::string::npos) << single.err;
}

TEST(BatchTool, MissingCasesFileIsAnError) {
    TempDir dir;
    const ToolResult run = RunTool(dir, {"--cases", "none.csv"});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err,
              "quorvane-batch: cannot read the cases file none.csv: No such file or directory\n");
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
    EXPECT_EQ(run.err, "row 4 (result_004.txt): Value of Wall Temp. - 2 is not correct "
                       "(wall-temperature-2: -20; must be > 0)\n");
    const auto records = ParseCsv(ReadBytes(dir / "summary.csv"));
    ASSERT_EQ(records.size(), 5u);
    EXPECT_EQ(records[0].fields, SummaryColumnNames());
    const std::size_t swept =
        std::find(records[0].fields.begin(), records[0].fields.end(), "wall-temperature-2") -
        records[0].fields.begin();
    const std::vector<std::string> temperatures = {"280", "180", "80", "-20"};
    for (int row = 1; row <= 4; ++row) {
        const auto& fields = records[static_cast<std::size_t>(row)].fields;
        ASSERT_EQ(fields.size(), SummaryColumnNames().size());
        EXPECT_EQ(fields[0], std::to_string(row));
        EXPECT_EQ(fields[1], "result_00" + std::to_string(row) + ".txt");
        EXPECT_EQ(fields[2], row < 4 ? "finished" : "rejected");
        // The swept input beside the results, to plot one against the other.
        EXPECT_EQ(fields[swept], temperatures[static_cast<std::size_t>(row) - 1]);
    }
    // The first case is the default run.
    EXPECT_EQ(ReadBytes(dir / "result_001.txt"), DesktopDefaultRun(dir));
}

// "-j 33000" used to start a thread per case, and with 33000 cases the system ran out of
// thread stacks: std::system_error ended the tool, losing the summary and every line.
TEST(BatchTool, ThousandsOfJobsRunTheStudyOnAFewWorkers) {
    TempDir dir;
    // Cases rejected at once keep the study short; the workers are started all the same.
    const ToolResult run = RunTool(dir, {"--sweep", "flow-rate=80:120:33000", "--density", "0",
                                         "-j", "33000", "-o", "r.txt", "--summary", "s.csv"});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(CountLines(run.err), 33000);
    EXPECT_NE(
        run.err.find(
            "row 33000 (r_33000.txt): Value of Density is not correct (density: 0; must be > 0)\n"),
        std::string::npos);
    const auto records = ParseCsv(ReadBytes(dir / "s.csv"));
    ASSERT_EQ(records.size(), 33001u);
    EXPECT_EQ(records.back().fields[0], "33000");
    EXPECT_EQ(records.back().fields[2], "rejected");
    EXPECT_EQ(FilesIn(dir), std::vector<std::string>{"s.csv"});
}

// An empty value (an unset shell variable) used to be taken for "no option": --cases '' ran
// the default case over ./result.txt, --summary '' wrote no summary.
TEST(BatchTool, EmptyOptionValuesAreRefused) {
    const std::vector<std::vector<std::string>> table = {
        {"--cases", ""},
        {"--cases="},
        {"--sweep", ""},
        {"--sweep="},
        {"--summary", ""},
        {"--summary="},
        {"--material", ""},
        {"--vary", "", "--samples", "3"},
        {"--merge-summaries", "a.csv", ""},
        {"--sweep", "flow-rate=1:2:2", "--shard", ""},
        {"--json", ""},
        {"--json="},
        {"--report", ""},
        {"--report="},
        {"--report", "r.pdf", "--report-units="},
        {"--solve-for", "", "--target", "inlet_pressure_kgf_cm2=80"},
        {"--solve-for", "flow-rate", "--target="},
        {"--solve-for", "flow-rate", "--target", "inlet_pressure_kgf_cm2=80", "--between", ""},
    };
    for (const auto& args : table) {
        TempDir dir;
        const ToolResult run = RunTool(dir, args);
        EXPECT_EQ(run.status, 2) << args[0];
        EXPECT_NE(run.err.find(" needs a value"), std::string::npos) << args[0] << ": " << run.err;
        EXPECT_EQ(run.out, "");
        EXPECT_TRUE(FilesIn(dir).empty()) << args[0];
    }
}

// "--output=" used to give the option parser's message, and an empty -o in a sweep wrote
// "_001", "_002", ...
TEST(BatchTool, EmptyResultFileNameGivesItsOwnMessage) {
    const std::vector<std::vector<std::string>> table = {
        {"--output="},
        {"--output", ""},
        {"--sweep", "flow-rate=80:90:2", "-o", ""},
        {"--sweep", "flow-rate=80:90:2", "--output="},
        {"--vary", "flow-rate=normal:100:1", "--samples", "2", "-o", ""},
    };
    for (const auto& args : table) {
        TempDir dir;
        const ToolResult run = RunTool(dir, args);
        EXPECT_EQ(run.status, 2) << args[0];
        EXPECT_NE(run.err.find("Save File Name is not correct (output: \"\"; must not be empty)\n"),
                  std::string::npos)
            << args[0] << ": " << run.err;
        EXPECT_TRUE(FilesIn(dir).empty()) << args[0];
    }
}

// "-j 0" used to print the range 0 to 1.8e308 written out in 300 digits.
TEST(BatchTool, BadJobCountSaysWhatIsExpected) {
    TempDir dir;
    for (const char* jobs : {"0", "-3", "2.5", "many", "99999999999"}) {
        const ToolResult run = RunTool(dir, {"-j", jobs});
        EXPECT_EQ(run.status, 2) << jobs;
        EXPECT_NE(run.err.find("expected a whole number from 1 to 4294967295"), std::string::npos)
            << jobs << ": " << run.err;
        EXPECT_LT(run.err.size(), 200u) << run.err;
    }
}

// "--slit-height 1e300" used to print 63 digits of the pressure cut off by a buffer.
TEST(BatchTool, HugePressureIsPrintedWhole) {
    TempDir dir;
    const ToolResult run = RunTool(dir, {"--slit-height", "1e300", "-o", "big.txt"});
    ASSERT_EQ(run.status, 0) << run.err;
    FieldTexts texts = DefaultFieldTexts('.');
    texts[static_cast<std::size_t>(Field::SlitHeight)] = "1e300";
    texts[static_cast<std::size_t>(Field::SaveFileName)] = dir / "direct.txt";
    CalculationInputs inputs;
    const RunOutcome direct = RunFromTexts(texts, '.', inputs);
    ASSERT_EQ(direct.status, RunStatus::Finished);
    const std::string pressure = FormatFixed(direct.table->pressure(1), 18, 4, '.');
    EXPECT_NE(pressure.find('E'), std::string::npos) << pressure;
    EXPECT_EQ(run.out, "big.txt: 51 stations, inlet pressure " + pressure +
                           " kgf/cm2, outlet average temperature " +
                           FormatFixed(direct.averageTemperature, 18, 3, '.') + " degC\n");
}

// "--cases /dev/zero" used to read until the memory ran out.
TEST(BatchTool, EndlessCasesFileIsRefusedAtOnce) {
    TempDir dir;
    const ToolResult run = RunTool(dir, {"--cases", "/dev/zero"});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "quorvane-batch: cannot read the cases file /dev/zero: it is not a regular "
                       "file\n");
}

// "| head -1" used to end the tool by SIGPIPE, losing the summary.
TEST(BatchTool, ClosedOutputKeepsTheSummary) {
    TempDir dir;
    // The reader is gone before the first line is written.
    const ToolResult run =
        RunShell(dir, "{ sleep 0.2; \"$Q\" --sweep flow-rate=80:120:12 -o r.txt --summary s.csv; "
                      "echo $? >status; } | true");
    EXPECT_EQ(ReadBytes(dir / "status"), "0\n") << run.err;
    const auto records = ParseCsv(ReadBytes(dir / "s.csv"));
    ASSERT_EQ(records.size(), 13u);
    for (std::size_t k = 1; k < records.size(); ++k)
        EXPECT_EQ(records[k].fields[2], "finished");
}

// Output that did not reach stdout used to be ignored: a goal seek into /dev/full exited 0
// with its value printed nowhere.
TEST(BatchTool, MendedLinesThatCannotReachStdoutFailTheJob) {
    const std::string library = "QUORVANE_MATERIALS=" + ShellQuoted(QUORVANE_MATERIALS_DIR);
    const std::vector<std::pair<std::string, std::string>> table = {
        {"the goal seek's value",
         "--solve-for flow-rate --target inlet_pressure_kgf_cm2=80 -o pump.txt >/dev/full"},
        {"the grid check", "--grid-check --layers 10 -o grid.txt >/dev/full"},
        {"the statistics",
         "--vary flow-rate=normal:103:8 --samples 3 --layers 10 -o mc.txt >/dev/full"},
        {"the library", "--list-materials >/dev/full"},
        {"the success line", "-o r.txt >/dev/full"},
        {"the help", "--help >/dev/full"},
        {"a closed descriptor", "-o r.txt >&-"},
    };
    for (const auto& [what, arguments] : table) {
        TempDir dir;
        const ToolResult run = RunShell(dir, library + " \"$Q\" " + arguments);
        EXPECT_EQ(run.status, 3) << what << ": " << run.err;
        EXPECT_NE(run.err.find("quorvane-batch: the standard output could not be written"),
                  std::string::npos)
            << what << ": " << run.err;
    }
}

struct SignalCase {
    const char* name;
    int signal;
    int status;
    int times = 1; // `timeout` signals the tool and then its process group
};

void PrintTo(const SignalCase& c, std::ostream* os) {
    *os << c.name;
}

class InterruptTest : public ::testing::TestWithParam<SignalCase> {};

// Ctrl+C used to end a study at once: no summary, no lines, and head-only result files that
// looked like arithmetic faults.
TEST_P(InterruptTest, FinishesRunningCasesAndMarksTheRest) {
    TempDir dir;
    constexpr int kCases = 60;
    // The largest grid: each case takes long enough for the signal to land mid-study.
    const pid_t pid =
        StartTool(dir,
                  {"--sweep", "flow-rate=80:120:" + std::to_string(kCases), "--layers", "100",
                   "--height-divisions", "1000", "-j", "2", "-o", "r.txt", "--summary", "s.csv"},
                  dir / ".stdout", dir / ".stderr");
    // Wait for two finished cases in the summary, then interrupt.
    for (int wait = 0; wait < 600 && CountLines(ReadBytes(dir / "s.csv")) < 3; ++wait)
        ::usleep(50'000);
    for (int k = 0; k < GetParam().times; ++k)
        ::kill(pid, GetParam().signal);
    int raw = 0;
    ASSERT_EQ(::waitpid(pid, &raw, 0), pid);
    EXPECT_EQ(testing::StatusOf(raw), GetParam().status) << ReadBytes(dir / ".stderr");

    const auto records = ParseCsv(ReadBytes(dir / "s.csv"));
    ASSERT_EQ(records.size(), kCases + 1u);
    int finished = 0;
    int interrupted = 0;
    for (int row = 1; row <= kCases; ++row) {
        const auto& fields = records[static_cast<std::size_t>(row)].fields;
        EXPECT_EQ(fields[0], std::to_string(row));
        const std::string file = dir / fields[1];
        if (fields[2] == "finished") {
            ++finished;
            // A file that exists is finished: it reads whole.
            EXPECT_NO_THROW(ReadResultFile(file)) << fields[1];
        } else {
            EXPECT_EQ(fields[2], "interrupted") << row;
            ++interrupted;
            EXPECT_FALSE(std::filesystem::exists(file)) << fields[1];
        }
    }
    EXPECT_GE(finished, 2);
    EXPECT_GE(interrupted, 1);
    // Nothing else was left behind: the finished files, the summary and the two captures.
    EXPECT_EQ(FilesIn(dir).size(), static_cast<std::size_t>(finished) + 3);
    EXPECT_EQ(CountLines(ReadBytes(dir / ".stdout")), finished);
    EXPECT_NE(ReadBytes(dir / ".stderr")
                  .find("interrupted; " + std::to_string(interrupted) + " cases were not run"),
              std::string::npos)
        << ReadBytes(dir / ".stderr");
}

INSTANTIATE_TEST_SUITE_P(Signals, InterruptTest,
                         ::testing::Values(SignalCase{"CtrlC", SIGINT, 130},
                                           SignalCase{"Terminate", SIGTERM, 143},
                                           // The second SIGTERM used to end the tool at once.
                                           SignalCase{"MendedTerminateTwice", SIGTERM, 143, 2},
                                           // A closed terminal used to end it as kill -9 does.
                                           SignalCase{"MendedHangUp", SIGHUP, 129},
                                           SignalCase{"MendedHangUpTwice", SIGHUP, 129, 2}),
                         testing::CaseName());

// A file size limit (`ulimit -f`) used to end a study by SIGXFSZ with a cut result file and
// no word said; the write now fails as a full disk's does, and the study goes on.
TEST(BatchTool, MendedAFileSizeLimitFailsTheWriteAndSaysSo) {
    TempDir dir;
    // 8 blocks (of 512 or 1024 bytes, as the shell counts): the summary fits, a result file
    // of 40 layers does not.
    const ToolResult run =
        RunShell(dir, "ulimit -f 8; \"$Q\" --sweep flow-rate=80:120:3 --layers 40 -o r.txt "
                      "--summary s.csv");
    EXPECT_EQ(run.status, 3) << run.err;
    EXPECT_NE(run.err.find("File too large"), std::string::npos) << run.err;
    const auto records = ParseCsv(ReadBytes(dir / "s.csv"));
    ASSERT_EQ(records.size(), 4u) << run.err;
    for (std::size_t k = 1; k < records.size(); ++k)
        EXPECT_EQ(records[k].fields[2], "output-error") << k;
}

// A study killed outright (SIGKILL, a power cut) restarts where it stopped.
TEST(BatchTool, ResumeRunsOnlyWhatAKilledStudyLeftUnfinished) {
    TempDir dir;
    const std::vector<std::string> study = {"--sweep",
                                            // Whole flow rates, which the file's head echoes
                                            // exactly: a complete file then vouches for its case
                                            // even when the kill came before its summary line.
                                            "flow-rate=80:119:40", "--layers", "100",
                                            "--height-divisions", "1000", "-j", "2", "-o", "r.txt",
                                            "--summary", "s.csv"};
    const pid_t pid = StartTool(dir, study, dir / ".stdout", dir / ".stderr");
    for (int wait = 0; wait < 600 && CountLines(ReadBytes(dir / "s.csv")) < 4; ++wait)
        ::usleep(50'000);
    ::kill(pid, SIGKILL);
    int raw = 0;
    ASSERT_EQ(::waitpid(pid, &raw, 0), pid);
    int finishedBefore = 0;
    for (const std::string& name : FilesIn(dir)) {
        try {
            ReadResultFile(dir / name);
            ++finishedBefore;
        } catch (const ResultReadError&) {
        }
    }
    ASSERT_GE(finishedBefore, 3);
    ASSERT_LT(finishedBefore, 40);

    auto resumed = study;
    resumed.push_back("--resume");
    const ToolResult run = RunTool(dir, resumed);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "quorvane-batch: " + std::to_string(finishedBefore) +
                           " cases were finished earlier and not run again\n");
    EXPECT_EQ(CountLines(run.out), 40 - finishedBefore);
    const auto records = ParseCsv(ReadBytes(dir / "s.csv"));
    ASSERT_EQ(records.size(), 41u);
    for (std::size_t k = 1; k <= 40; ++k) {
        EXPECT_EQ(records[k].fields[2], "finished");
        EXPECT_NO_THROW(ReadResultFile(dir / records[k].fields[1]));
    }
}

TEST(BatchTool, UncertaintyStudyPrintsItsStatistics) {
    TempDir dir;
    const ToolResult run = RunTool(dir, {"--vary", "flow-rate=normal:103:5", "--vary",
                                         "initial-temperature=uniform:280:290", "--samples", "20",
                                         "--seed", "3", "-o", "mc.txt", "--summary", "s.csv"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("Uncertainty study with seed 3: 20 of 20 cases finished\n"),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("\ninlet_pressure_kgf_cm2" + std::string(16, ' ') + "20"),
              std::string::npos)
        << run.out;
    const auto records = ParseCsv(ReadBytes(dir / "s.csv"));
    ASSERT_EQ(records.size(), 21u);
    const auto& header = records[0].fields;
    const std::size_t rate = std::find(header.begin(), header.end(), "flow-rate") - header.begin();
    for (std::size_t k = 1; k <= 20; ++k) {
        const double drawn = std::stod(records[k].fields[rate]);
        EXPECT_NE(drawn, 103.0);
        EXPECT_NEAR(drawn, 103.0, 12.1 * 5);
        EXPECT_EQ(records[k].fields[1],
                  "mc_0" + std::string(k < 10 ? "0" : "") + std::to_string(k) + ".txt");
    }
    // --samples without --vary, and the other way round.
    EXPECT_EQ(RunTool(dir, {"--samples", "3"}).status, 2);
    EXPECT_EQ(RunTool(dir, {"--vary", "flow-rate=normal:1:1"}).status, 2);
}

} // namespace
} // namespace quorvane::batch
