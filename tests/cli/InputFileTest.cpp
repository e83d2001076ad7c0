#include "cli/common/InputFile.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>

#include <sys/stat.h>

namespace quorvane::batch {
namespace {

using quorvane::testing::TempDir;
using quorvane::testing::WriteBytes;

std::string Refusal(const std::string& path, std::size_t limit) {
    try {
        cli::ReadInputFile(path, limit, "the cases file");
    } catch (const cli::InputFileError& error) {
        return error.what();
    }
    return "";
}

TEST(ReadInputFile, ReadsARegularFileUpToTheLimit) {
    TempDir dir;
    WriteBytes(dir / "ten.csv", "0123456789");
    EXPECT_EQ(cli::ReadInputFile(dir / "ten.csv", 10, "the cases file"), "0123456789");
    EXPECT_EQ(Refusal(dir / "ten.csv", 9),
              "the cases file " + (dir / "ten.csv") + " is larger than 9 bytes");
}

TEST(ReadInputFile, RefusesWhatIsNoRegularFileWithoutBlocking) {
    TempDir dir;
    // Nobody writes to this FIFO: opening it for reading must not wait for a writer.
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    for (const std::string& path : {dir / "fifo", std::string("/dev/zero"), dir.path().string()})
        EXPECT_EQ(Refusal(path, 1000),
                  "cannot read the cases file " + path + ": it is not a regular file");
    EXPECT_NE(Refusal(dir / "none.csv", 1000).find("No such file or directory"), std::string::npos);
}

} // namespace
} // namespace quorvane::batch
