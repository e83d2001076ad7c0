#include "cli/batch/SummaryMerge.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace quorvane::batch {
namespace {

using quorvane::testing::ReadBytes;
using quorvane::testing::TempDir;
using quorvane::testing::WriteBytes;

const std::string kHeader = "row,output,message\n";

std::string MergeError(const TempDir& dir, const std::vector<std::string>& parts) {
    try {
        MergeSummaries(dir / "all.csv", parts);
    } catch (const batch::MergeError& error) {
        EXPECT_EQ(error.kind(), MergeError::Kind::Rejected);
        return error.what();
    }
    return "";
}

TEST(MergeSummaries, JoinsThePartsInRowOrder) {
    TempDir dir;
    WriteBytes(dir / "1.csv", kHeader + "1,a.txt,\n3,c.txt,\"two\nlines\"\n5,e.txt,'=x\n");
    WriteBytes(dir / "2.csv", kHeader + "2,b.txt,\"'=cmd\"\n4,d.txt,\"x,y\"\n");
    WriteBytes(dir / "3.csv", kHeader); // a shard with nothing to do
    EXPECT_EQ(MergeSummaries(dir / "all.csv", {dir / "3.csv", dir / "2.csv", dir / "1.csv"}), 5u);
    EXPECT_EQ(ReadBytes(dir / "all.csv"), kHeader + "1,a.txt,\n"
                                                    "2,b.txt,\"'=cmd\"\n"
                                                    "3,c.txt,\"two\nlines\"\n"
                                                    "4,d.txt,\"x,y\"\n"
                                                    "5,e.txt,\"'=x\"\n");
}

// A refused merge used to delete the merged summary an earlier merge had written.
TEST(MergeSummaries, MendedRowsMissingTwiceOrOutOfOrderAreRefusedAndTheEarlierMergeKept) {
    TempDir dir;
    WriteBytes(dir / "odd.csv", kHeader + "1,a,\n3,c,\n5,e,\n");
    WriteBytes(dir / "even.csv", kHeader + "2,b,\n4,d,\n");
    WriteBytes(dir / "late.csv", kHeader + "8,h,\n");
    WriteBytes(dir / "twice.csv", kHeader + "2,b,\n3,c,\n");
    WriteBytes(dir / "back.csv", kHeader + "2,b,\n2,b,\n");
    WriteBytes(dir / "other.csv", "row,output\n2,b\n");
    WriteBytes(dir / "short.csv", kHeader + "2,b\n");
    WriteBytes(dir / "word.csv", kHeader + "two,b,\n");
    WriteBytes(dir / "norow.csv", "output,row,message\n");
    const std::vector<std::pair<std::vector<std::string>, std::string>> table = {
        {{dir / "odd.csv"}, "row 2 is in no part"},
        {{dir / "odd.csv", dir / "even.csv", dir / "late.csv"}, "rows 6 to 7 are in no part"},
        {{dir / "odd.csv", dir / "twice.csv"}, "row 3 is in more than one part"},
        {{dir / "odd.csv", dir / "back.csv"}, "line 3: row 2 after row 2"},
        {{dir / "odd.csv", dir / "other.csv"}, "its columns differ"},
        {{dir / "odd.csv", dir / "short.csv"}, "2 fields where the header names 3"},
        {{dir / "odd.csv", dir / "word.csv"}, "the row \"two\" is not a number"},
        {{dir / "norow.csv"}, "the first column is not \"row\""},
        {{dir / "none.csv"}, "No such file"},
        {{"/dev/zero"}, "not a regular file"},
    };
    for (const auto& [parts, part] : table) {
        WriteBytes(dir / "all.csv", "an earlier merge");
        EXPECT_NE(MergeError(dir, parts).find(part), std::string::npos)
            << parts.back() << ": " << MergeError(dir, parts);
        // The earlier merge stands, and nothing is left beside it.
        EXPECT_EQ(ReadBytes(dir / "all.csv"), "an earlier merge") << parts.back();
        for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
            EXPECT_EQ(entry.path().filename().string().find("all.csv."), std::string::npos)
                << entry.path();
    }
    std::filesystem::remove(dir / "all.csv");
    MergeError(dir, {dir / "odd.csv"});
    EXPECT_FALSE(std::filesystem::exists(dir / "all.csv"));
}

TEST(MergeSummaries, TheMergedFileCannotBeAPart) {
    TempDir dir;
    WriteBytes(dir / "1.csv", kHeader + "1,a,\n");
    EXPECT_NE(MergeError(dir, {dir / "1.csv", (dir.path() / "." / "all.csv").string()})
                  .find("is the part"),
              std::string::npos);
    std::filesystem::create_symlink(dir / "1.csv", dir / "all.csv");
    EXPECT_NE(MergeError(dir, {dir / "1.csv"}).find("is the part"), std::string::npos);
    EXPECT_EQ(ReadBytes(dir / "1.csv"), kHeader + "1,a,\n");
}

// Parts of two studies whose headers and rows fitted used to merge, with exit 0, into rows of
// both studies. A shard's summary now ends with its study's fingerprint.
TEST(MergeSummaries, MendedPartsOfDifferentStudiesAreRefused) {
    TempDir dir;
    const std::string marked = "row,output,message,study\n";
    WriteBytes(dir / "odd.csv", marked + "1,a,,f00d\n3,c,,f00d\n");
    WriteBytes(dir / "even.csv", marked + "2,b,,f00d\n");
    WriteBytes(dir / "other.csv", marked + "2,b,,beef\n");
    WriteBytes(dir / "mixed.csv", marked + "2,b,,f00d\n4,d,,beef\n");
    WriteBytes(dir / "older.csv", kHeader + "2,b,\n"); // of a version without fingerprints
    WriteBytes(dir / "idle.csv", marked);              // a shard with nothing to do

    // One study: the fingerprint is checked and left out, as a study run whole has none.
    EXPECT_EQ(
        MergeSummaries(dir / "all.csv", {dir / "odd.csv", dir / "even.csv", dir / "idle.csv"}), 3u);
    EXPECT_EQ(ReadBytes(dir / "all.csv"), kHeader + "1,a,\n2,b,\n3,c,\n");
    EXPECT_EQ(MergeSummaries(dir / "all.csv", {dir / "odd.csv", dir / "older.csv"}), 3u);
    EXPECT_EQ(ReadBytes(dir / "all.csv"), kHeader + "1,a,\n2,b,\n3,c,\n");

    const std::vector<std::pair<std::vector<std::string>, std::string>> refused = {
        {{dir / "odd.csv", dir / "other.csv"}, "are parts of different studies"},
        {{dir / "odd.csv", dir / "mixed.csv"}, "line 3: a line of another study"},
    };
    for (const auto& [parts, message] : refused) {
        const std::string error = MergeError(dir, parts);
        EXPECT_NE(error.find(message), std::string::npos) << parts.back() << ": " << error;
        EXPECT_EQ(ReadBytes(dir / "all.csv"), kHeader + "1,a,\n2,b,\n3,c,\n");
    }
}

namespace fs = std::filesystem;

struct OutputCase {
    const char* what;
    std::string out;                               // the merged summary's name in the folder
    std::function<void(const TempDir&)> make;      // what lies there before the merge
    std::string refusal;                           // part of the message; empty: merged
    std::function<void(const TempDir&)> afterward; // what must hold after it
};

// The merged summary used to be renamed over whatever had its name: a symbolic link was
// replaced (its target kept the old rows), a FIFO or a device became a plain file, and a
// 0600 file became 0644.
TEST(MergeSummaries, MendedTheMergedFileIsTreatedAsEveryOutputIs) {
    const std::string merged = kHeader + "1,a,\n";
    const auto holdsMerged = [&merged](const std::string& path) {
        EXPECT_EQ(ReadBytes(path), merged) << path;
    };
    const std::vector<OutputCase> table = {
        {"a link to a file", "all.csv",
         [](const TempDir& dir) {
             WriteBytes(dir / "kept.csv", "old rows");
             fs::create_symlink("kept.csv", dir / "all.csv");
         },
         "",
         [&](const TempDir& dir) {
             EXPECT_TRUE(fs::is_symlink(dir / "all.csv"));
             holdsMerged(dir / "kept.csv");
         }},
        {"a link to no file yet", "all.csv",
         [](const TempDir& dir) { fs::create_symlink(dir / "new.csv", dir / "all.csv"); }, "",
         [&](const TempDir& dir) {
             EXPECT_TRUE(fs::is_symlink(dir / "all.csv"));
             holdsMerged(dir / "new.csv");
         }},
        {"a FIFO", "all.csv", [](const TempDir& dir) { ::mkfifo((dir / "all.csv").c_str(), 0600); },
         "it is a FIFO", [](const TempDir& dir) { EXPECT_TRUE(fs::is_fifo(dir / "all.csv")); }},
        // Root once merged over /dev/full; a link to a device is refused just as safely.
        {"a link to a device", "all.csv",
         [](const TempDir& dir) { fs::create_symlink("/dev/null", dir / "all.csv"); },
         "it is a device",
         [](const TempDir& dir) {
             EXPECT_EQ(fs::read_symlink(dir / "all.csv"), "/dev/null");
             EXPECT_TRUE(fs::is_character_file("/dev/null"));
         }},
        {"a folder", ".", [](const TempDir&) {}, "it is a directory",
         [](const TempDir& dir) { EXPECT_TRUE(fs::is_directory(dir.path())); }},
        {"a file only its owner reads", "all.csv",
         [](const TempDir& dir) {
             WriteBytes(dir / "all.csv", "old rows");
             fs::permissions(dir / "all.csv", fs::perms::owner_read | fs::perms::owner_write);
         },
         "",
         [&](const TempDir& dir) {
             holdsMerged(dir / "all.csv");
             EXPECT_EQ(fs::status(dir / "all.csv").permissions(),
                       fs::perms::owner_read | fs::perms::owner_write);
         }},
        {"a file of two names", "all.csv",
         [](const TempDir& dir) {
             WriteBytes(dir / "all.csv", "old rows");
             fs::create_hard_link(dir / "all.csv", dir / "other-name.csv");
         },
         "",
         [&](const TempDir& dir) {
             holdsMerged(dir / "all.csv");
             holdsMerged(dir / "other-name.csv");
         }},
    };
    for (const OutputCase& c : table) {
        TempDir dir;
        WriteBytes(dir / "1.csv", merged);
        c.make(dir);
        std::string refusal;
        try {
            EXPECT_EQ(MergeSummaries(dir / c.out, {dir / "1.csv"}), 1u) << c.what;
        } catch (const batch::MergeError& error) {
            EXPECT_EQ(error.kind(), MergeError::Kind::NotWritten) << c.what;
            refusal = error.what();
        }
        if (c.refusal.empty())
            EXPECT_EQ(refusal, "") << c.what;
        else
            EXPECT_NE(refusal.find(c.refusal), std::string::npos) << c.what << ": " << refusal;
        c.afterward(dir);
        for (const auto& entry : fs::directory_iterator(dir.path()))
            EXPECT_EQ(entry.path().filename().string().find(".merging-"), std::string::npos)
                << c.what << ": " << entry.path();
    }
}

} // namespace
} // namespace quorvane::batch
