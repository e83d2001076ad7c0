#include "cli/batch/FileClash.h"

#include "core/Sweep.h"
#include "support/TempDir.h"
#include "tests/support/StudyCases.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace quorvane::batch {
namespace {

using quorvane::testing::CaseWritingTo;
using quorvane::testing::TempDir;
using quorvane::testing::WriteBytes;

std::string Clash(const CaseSource& cases, const std::vector<StudyFile>& written,
                  const std::vector<StudyFile>& read = {}) {
    return FindFileClash(cases, written, read).value_or("");
}

TEST(FindFileClash, SameFileUnderTwoSpellingsIsFound) {
    TempDir dir;
    const CaseList cases({CaseWritingTo(1, dir / "a.txt"), CaseWritingTo(2, dir / "b.txt"),
                          CaseWritingTo(3, (dir.path() / "sub" / ".." / "a.txt").string())});
    EXPECT_EQ(Clash(cases, {}), "rows 1 and 3 both write the result file " +
                                    (dir.path() / "sub" / ".." / "a.txt").string());
}

TEST(FindFileClash, LinksToOneFileAreOneFile) {
    TempDir dir;
    WriteBytes(dir / "a.txt", "old");
    std::filesystem::create_hard_link(dir / "a.txt", dir / "hard.txt");
    std::filesystem::create_symlink(dir / "b.txt", dir / "dangling.txt"); // b.txt yet to come
    const CaseList hard({CaseWritingTo(1, dir / "a.txt"), CaseWritingTo(2, dir / "hard.txt")});
    EXPECT_EQ(Clash(hard, {}), "rows 1 and 2 both write the result file " + (dir / "hard.txt"));
    const CaseList dangling({CaseWritingTo(1, dir / "dangling.txt"), CaseWritingTo(2, "x.txt"),
                             CaseWritingTo(3, dir / "b.txt")});
    EXPECT_EQ(Clash(dangling, {}), "rows 1 and 3 both write the result file " + (dir / "b.txt"));
}

TEST(FindFileClash, NumberedNamesReachedThroughALinkAreFound) {
    TempDir dir;
    FieldTexts base = DefaultFieldTexts('.');
    base[static_cast<std::size_t>(Field::SaveFileName)] = dir / "r.txt";
    const Sweep sweep("flow-rate=1:5:5", base, '.');
    EXPECT_EQ(Clash(sweep, {}), "");
    std::filesystem::create_symlink(dir / "r_002.txt", dir / "r_004.txt");
    EXPECT_EQ(Clash(sweep, {}), "rows 2 and 4 both write the result file " + (dir / "r_004.txt"));
}

// A cases file naming itself as a result file, or a summary over the cases file, used to
// overwrite the cases file and exit 0.
TEST(FindFileClash, NoWrittenFileMayBeTheCasesFile) {
    TempDir dir;
    WriteBytes(dir / "cases.csv", "output\ncases.csv\n");
    const std::vector<StudyFile> read = {{"the cases file", dir / "cases.csv"}};
    const CaseList selfWriting({CaseWritingTo(1, dir / "a.txt"),
                                CaseWritingTo(2, (dir.path() / "." / "cases.csv").string())});
    EXPECT_EQ(Clash(selfWriting, {}, read),
              "row 2 writes its result to the cases file " + (dir / "cases.csv"));
    const CaseList plain({CaseWritingTo(1, dir / "a.txt")});
    EXPECT_EQ(Clash(plain, {{"the summary file", dir / "cases.csv"}}, read),
              "the summary file " + (dir / "cases.csv") + " is the cases file " +
                  (dir / "cases.csv"));
    EXPECT_EQ(Clash(plain, {{"the summary file", dir / "summary.csv"}}, read), "");
}

TEST(FindFileClash, TheSummaryIsNoResultFileAndEmptyNamesArePassedOver) {
    TempDir dir;
    const CaseList cases({CaseWritingTo(1, dir / "a.txt"), CaseWritingTo(2, dir / "b.txt"),
                          CaseWritingTo(3, ""), CaseWritingTo(4, "")});
    EXPECT_EQ(Clash(cases, {{"the summary file", dir / "summary.csv"}}), "");
    EXPECT_EQ(Clash(cases, {{"the summary file", dir / "b.txt"}}),
              "row 2 writes its result to the summary file " + (dir / "b.txt"));
    // Two written files that are one.
    EXPECT_EQ(Clash(cases, {{"the summary file", dir / "s.csv"}, {"the JSON file", dir / "s.csv"}}),
              "the JSON file " + (dir / "s.csv") + " is the summary file " + (dir / "s.csv"));
}

} // namespace
} // namespace quorvane::batch
