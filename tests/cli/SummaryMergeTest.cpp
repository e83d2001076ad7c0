#include "cli/batch/SummaryMerge.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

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

} // namespace
} // namespace quorvane::batch
