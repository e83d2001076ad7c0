// A study shared out to several processes with GNU parallel, as it would be to several
// machines, and its summaries merged: the same files and the same summary as one process.

#include "core/StudyReport.h"
#include "core/base/Csv.h"
#include "support/TempDir.h"
#include "tests/support/BatchTool.h"

#include "tests/support/CaseNames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace quorvane::batch {
namespace {

using quorvane::testing::CountLines;
using quorvane::testing::ReadBytes;
using quorvane::testing::RunShell;
using quorvane::testing::ShellQuoted;
using quorvane::testing::TempDir;
using quorvane::testing::ToolResult;
using quorvane::testing::WriteBytes;

// Two summaries of one study are equal when they have the same records, field for field,
// except the run time, which is the wall-clock time of each case on its machine.
void ExpectSameSummary(const std::string& merged, const std::string& whole) {
    const auto a = ParseCsv(merged);
    const auto b = ParseCsv(whole);
    ASSERT_EQ(a.size(), b.size());
    ASSERT_FALSE(b.empty());
    const auto& header = b.front().fields;
    const auto runTime = static_cast<std::size_t>(
        std::find(header.begin(), header.end(), kRunTimeColumn) - header.begin());
    ASSERT_LT(runTime, header.size());
    for (std::size_t r = 0; r < b.size(); ++r) {
        ASSERT_EQ(a[r].fields.size(), header.size()) << "record " << r;
        for (std::size_t c = 0; c < header.size(); ++c) {
            if (c != runTime || r == 0) {
                EXPECT_EQ(a[r].fields[c], b[r].fields[c]) << "record " << r << ", " << header[c];
            }
        }
    }
}

std::vector<std::string> ResultFiles(const std::filesystem::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        if (entry.path().extension() == ".txt")
            names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

struct ShardedStudy {
    const char* name;
    std::string study; // the study's options, as a shell writes them
    int status;        // of the whole study
    int failedShards;  // shards whose status is not 0, which parallel counts
    std::size_t files; // result files it leaves
};

void PrintTo(const ShardedStudy& c, std::ostream* os) {
    *os << c.name;
}

class ShardMergeTest : public ::testing::TestWithParam<ShardedStudy> {};

TEST_P(ShardMergeTest, ThreeShardsMergeIntoTheOneProcessStudy) {
    const std::string parallel = QUORVANE_GNU_PARALLEL;
    ASSERT_FALSE(parallel.empty()) << "GNU parallel (Debian package parallel) is needed";
    TempDir dir;
    std::filesystem::create_directory(dir.path() / "one");
    std::filesystem::create_directory(dir.path() / "shards");
    WriteBytes(dir / "cases.csv", "flow-rate,layers,output\n"
                                  "90,10,a.txt\n0,10,b.txt\n110,12,c.txt\n=1+1,10,d.txt\n"
                                  "95,10,e.txt\n100,14,f.txt\n105,10,g.txt\n");
    const std::string& study = GetParam().study;

    const ToolResult one = RunShell(dir, "cd one && \"$Q\" " + study + " --summary ../one.csv");
    EXPECT_EQ(one.status, GetParam().status) << one.err;
    const ToolResult shards = RunShell(dir, "cd shards && " + ShellQuoted(parallel) +
                                                " --will-cite --halt never -j 3 \"$Q\" " + study +
                                                " --shard {}/3 --summary ../part{}.csv ::: 1 2 3");
    EXPECT_EQ(shards.status, GetParam().failedShards) << shards.err;
    const ToolResult merge =
        RunTool(dir, {"--merge-summaries", "merged.csv", "part3.csv", "part1.csv", "part2.csv"});
    ASSERT_EQ(merge.status, 0) << merge.err;

    ExpectSameSummary(ReadBytes(dir / "merged.csv"), ReadBytes(dir / "one.csv"));
    const auto files = ResultFiles(dir.path() / "one");
    EXPECT_EQ(files.size(), GetParam().files);
    EXPECT_EQ(ResultFiles(dir.path() / "shards"), files);
    for (const std::string& name : files)
        EXPECT_EQ(ReadBytes(dir / ("shards/" + name)), ReadBytes(dir / ("one/" + name))) << name;
}

// Shards of two studies (another layer count) used to merge with exit 0 into rows of both.
TEST(ShardMerge, MendedShardsOfDifferentStudiesAreRefused) {
    TempDir dir;
    const std::string sweep = "--sweep flow-rate=60:150:4 -o r.txt --shard ";
    const ToolResult first =
        RunShell(dir, "\"$Q\" " + sweep + "1/2 --layers 10 --summary part1.csv");
    const ToolResult second =
        RunShell(dir, "\"$Q\" " + sweep + "2/2 --layers 12 --summary part2.csv");
    ASSERT_EQ(first.status + second.status, 0) << first.err << second.err;
    const ToolResult merge =
        RunTool(dir, {"--merge-summaries", "merged.csv", "part1.csv", "part2.csv"});
    EXPECT_EQ(merge.status, 2);
    EXPECT_NE(merge.err.find("are parts of different studies"), std::string::npos) << merge.err;
    EXPECT_FALSE(std::filesystem::exists(dir / "merged.csv"));
    // The same study spelled otherwise is one study.
    const ToolResult again =
        RunShell(dir, "\"$Q\" --layers=10 " + sweep + "2/2 --summary part2.csv");
    ASSERT_EQ(again.status, 0) << again.err;
    const ToolResult joined =
        RunTool(dir, {"--merge-summaries", "merged.csv", "part1.csv", "part2.csv"});
    EXPECT_EQ(joined.status, 0) << joined.err;
    EXPECT_EQ(CountLines(ReadBytes(dir / "merged.csv")), 5);
}

INSTANTIATE_TEST_SUITE_P(
    Studies, ShardMergeTest,
    ::testing::Values(
        ShardedStudy{"Sweep", "--sweep flow-rate=60:150:25 --layers 10 -o r.txt", 0, 0, 25},
        // Each draw depends on the seed and the row alone, whichever shard makes it.
        ShardedStudy{"MonteCarlo",
                     "--vary flow-rate=normal:103:8 --vary wall-temperature-1=uniform:285:295 "
                     "--samples 20 --seed 11 --layers 10 -o mc.txt",
                     0, 0, 20},
        // Rows 2 and 4 are rejected (in shards 2 and 1), row 4 for a formula cell.
        ShardedStudy{"CasesFile", "--cases ../cases.csv", 2, 2, 5}),
    testing::CaseName());

} // namespace
} // namespace quorvane::batch
