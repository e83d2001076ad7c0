#include "cli/Study.h"

#include "core/RunSequence.h"
#include "tests/support/StudyCases.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quorvane::batch {
namespace {

using quorvane::testing::CaseWritingTo;
using quorvane::testing::MixedCases;
using quorvane::testing::TempDir;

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

} // namespace
} // namespace quorvane::batch
