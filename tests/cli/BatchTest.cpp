// The whole tool run in this process, with its own streams and environment.

#include "cli/batch/Batch.h"
#include "cli/batch/Interruption.h"

#include "core/RunSequence.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace quorvane::batch {
namespace {

using quorvane::testing::CountLines;
using quorvane::testing::ReadBytes;
using quorvane::testing::TempDir;

struct Result {
    int status;
    std::string out;
    std::string err;
};

Result RunInProcess(std::vector<std::string> args, const BatchEnvironment& environment) {
    args.insert(args.begin(), "quorvane-batch");
    std::vector<const char*> argv;
    for (const std::string& arg : args)
        argv.push_back(arg.c_str());
    std::ostringstream out, err;
    const int status = RunBatch(static_cast<int>(argv.size()), argv.data(), environment, out, err);
    return {status, out.str(), err.str()};
}

TEST(RunBatch, DefaultsFollowTheDecimalSeparator) {
    TempDir dir;
    FieldTexts texts = DefaultFieldTexts(',');
    texts[static_cast<std::size_t>(Field::SaveFileName)] = dir / "desktop.txt";
    CalculationInputs inputs;
    ASSERT_EQ(RunFromTexts(texts, ',', inputs).status, RunStatus::Finished);

    const Result run = RunInProcess({"-o", dir / "batch.txt"}, {',', false});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(ReadBytes(dir / "batch.txt"), ReadBytes(dir / "desktop.txt"));
    // A full stop is no separator under a comma setting.
    EXPECT_EQ(RunInProcess({"-o", dir / "x.txt", "--flow-rate", "103.0"}, {',', false}).err,
              "Input value is not correct! (flow-rate: \"103.0\" is not taken as a number)\n");
}

TEST(RunBatch, ProgressLineOnlyOnATerminal) {
    TempDir dir;
    const std::vector<std::string> args = {"--sweep", "flow-rate=90:110:3", "-j", "2",
                                           "-o",      dir / "r.txt"};
    const Result quiet = RunInProcess(args, {'.', false});
    EXPECT_EQ(quiet.status, 0);
    EXPECT_EQ(quiet.err, "");
    const Result shown = RunInProcess(args, {'.', true});
    EXPECT_EQ(shown.status, 0);
    EXPECT_NE(shown.err.find("\r1 of 3 cases (33 %), "), std::string::npos) << shown.err;
    EXPECT_NE(shown.err.find("\r3 of 3 cases (100 %), "), std::string::npos) << shown.err;
    EXPECT_NE(shown.err.find("\r\033[K3 cases: 3 finished, 0 rejected, 0 failed, 0 interrupted "
                             "in "),
              std::string::npos)
        << shown.err;
    EXPECT_EQ(shown.out, quiet.out);
    // A single case is no study: nothing but its own outcome.
    EXPECT_EQ(RunInProcess({"-o", dir / "one.txt"}, {'.', true}).err, "");
}

// A case's line or message used to be written straight after the progress line, on the same
// line of the terminal: "1 of 3 cases donerow 2 (...)". The progress line is now cleared first.
TEST(RunBatch, CaseLinesNoLongerRunOnFromTheProgressLine) {
    TempDir dir;
    const Result shared = RunInProcess(
        {"--sweep", "flow-rate=90:110:3", "-o", dir / "r.txt", "--density", "0", "--json", "-"},
        {'.', true});
    EXPECT_EQ(shared.status, 2);
    EXPECT_EQ(CountLines(shared.out), 3);
    EXPECT_NE(shared.err.find("\r1 of 3 cases (33 %), "), std::string::npos) << shared.err;
    EXPECT_NE(shared.err.find(" failure\r\033[Krow 2 (" + dir / "r_002.txt" +
                              "): Value of Density is not correct (density: 0; must be > 0)\n"),
              std::string::npos)
        << shared.err;

    // With the JSON on stdout the lines of finished cases share stderr with the progress line.
    const Result finished = RunInProcess(
        {"--sweep", "flow-rate=90:110:3", "-o", dir / "f.txt", "--json", "-"}, {'.', true});
    EXPECT_EQ(finished.status, 0);
    EXPECT_NE(finished.err.find("\r\033[K" + dir / "f_002.txt: 51 stations"), std::string::npos)
        << finished.err;
}

// The summary used to be written after the study had run; now it is created first, so a
// study never runs for hours to find that its summary cannot be kept.
TEST(RunBatch, SummaryThatCannotBeCreatedStopsBeforeAnyCase) {
    TempDir dir;
    const Result run =
        RunInProcess({"-o", dir / "r.txt", "--summary", dir / "missing/summary.csv"}, {'.', false});
    EXPECT_EQ(run.status, 3);
    EXPECT_EQ(run.err, "quorvane-batch: cannot write the summary file " +
                           (dir / "missing/summary.csv") + ": No such file or directory\n");
    EXPECT_EQ(run.out, "");
    EXPECT_FALSE(std::filesystem::exists(dir / "r.txt"));
}

TEST(RunBatch, StopSignalEndsTheStudyWithItsStatus) {
    TempDir dir;
    StopRequest stop;
    stop.Stop(15); // SIGTERM arrived before the first case
    BatchEnvironment environment{'.', false};
    environment.stop = &stop;
    const Result run = RunInProcess(
        {"--sweep", "flow-rate=90:110:3", "-o", dir / "r.txt", "--summary", dir / "s.csv"},
        environment);
    EXPECT_EQ(run.status, 143);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "quorvane-batch: interrupted; 3 cases were not run (marked \"interrupted\" "
                       "in the summary)\n");
    EXPECT_EQ(CountLines(ReadBytes(dir / "s.csv")), 4);
    EXPECT_FALSE(std::filesystem::exists(dir / "r_001.txt"));
}

TEST(RunBatch, GoalSeekShowsItsRunsOnATerminalAndStopsAtASignal) {
    TempDir dir;
    const std::vector<std::string> args = {"--solve-for",
                                           "flow-rate",
                                           "--target",
                                           "inlet_pressure_kgf_cm2=80",
                                           "--height-divisions",
                                           "20",
                                           "-o",
                                           dir / "g.txt",
                                           "--json",
                                           dir / "g.jsonl"};
    const Result shown = RunInProcess(args, {'.', true});
    EXPECT_EQ(shown.status, 0) << shown.err;
    EXPECT_EQ(shown.err.find("\r\033[Krun 1: flow-rate = 103 gives 11"), 0u) << shown.err;
    EXPECT_NE(shown.err.find("\r\033[Krun 2: flow-rate = 206 gives "), std::string::npos);
    EXPECT_EQ(shown.err.substr(shown.err.size() - 4), "\r\033[K"); // cleared at the end
    EXPECT_EQ(shown.out.find(dir / "g.txt: 21 stations, inlet pressure 80.0000 kgf/cm2"), 0u)
        << shown.out;

    // SIGINT during the first run: the search stops after it, and nothing is written but
    // the JSON line that says so.
    StopRequest stop;
    stop.Stop(2);
    BatchEnvironment environment{'.', false};
    environment.stop = &stop;
    std::filesystem::remove(dir / "g.txt");
    const Result stopped = RunInProcess(args, environment);
    EXPECT_EQ(stopped.status, 130);
    EXPECT_EQ(stopped.out, "");
    EXPECT_EQ(stopped.err,
              "quorvane-batch: interrupted; the search was stopped, no result file written\n");
    EXPECT_FALSE(std::filesystem::exists(dir / "g.txt"));
    const std::string json = ReadBytes(dir / "g.jsonl");
    EXPECT_NE(json.find("\"status\":\"interrupted\""), std::string::npos) << json;
    EXPECT_NE(json.find("\"runs\":1,"), std::string::npos) << json;
}

TEST(RunBatch, ShardsRunTheirShareUnderTheWholeStudysNames) {
    TempDir dir;
    const Result run = RunInProcess({"--sweep", "flow-rate=90:110:5", "--shard", "2/2", "-o",
                                     dir / "r.txt", "--summary", dir / "s2.csv"},
                                    {'.', false});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(CountLines(run.out), 2);
    EXPECT_NE(run.out.find(dir / "r_002.txt: 51 stations"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find(dir / "r_004.txt: 51 stations"), std::string::npos) << run.out;
    EXPECT_FALSE(std::filesystem::exists(dir / "r_001.txt"));
    const std::string summary = ReadBytes(dir / "s2.csv");
    EXPECT_EQ(CountLines(summary), 3);
    EXPECT_NE(summary.find("\n2,"), std::string::npos);
    EXPECT_NE(summary.find("\n4,"), std::string::npos);
    // A shard needs a study.
    EXPECT_EQ(RunInProcess({"--shard", "1/2"}, {'.', false}).status, 2);
}

TEST(RunBatch, MergeSummariesTakesNoOtherOption) {
    TempDir dir;
    const Result run = RunInProcess(
        {"--merge-summaries", dir / "all.csv", dir / "1.csv", "-j", "2"}, {'.', false});
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("--merge-summaries takes no other option, but --jobs was given"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(RunInProcess({"--merge-summaries", dir / "all.csv"}, {'.', false}).status, 2);
}

TEST(RunBatch, HelpExitsWithZero) {
    const Result run = RunInProcess({"--help"}, {'.', false});
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.out.find("--initial-temperature"), std::string::npos);
    EXPECT_NE(run.out.find("Exit status"), std::string::npos);
}

} // namespace
} // namespace quorvane::batch
