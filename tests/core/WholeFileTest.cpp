// Files written whole or not at all: a write cut short (a file size limit, as a full disk
// would) leaves what was there before, or nothing; a replaced file keeps its name's kind.

#include "core/base/WholeFile.h"
#include "core/material/MaterialFile.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace quorvane {
namespace {

using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

std::vector<std::string> FilesIn(const TempDir& dir) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Runs `write` in a child process whose files may not grow past `limit` bytes, the signal of
// that limit ignored so that the write fails as on a full disk. The child's status: 0 when
// `write` threw, 1 when it returned.
int WithFileSizeLimit(rlim_t limit, const std::function<void()>& write) {
    const pid_t child = ::fork();
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit small{limit, limit};
        ::setrlimit(RLIMIT_FSIZE, &small);
        try {
            write();
        } catch (...) {
            ::_exit(0);
        }
        ::_exit(1);
    }
    int status = -1;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(WholeFile, AWriteCutShortLeavesTheFileThatWasThereOrNone) {
    const std::string big(4096, 'x');
    const struct {
        const char* name;
        bool before; // a file of that name was there
    } cases[] = {{"a new file", false}, {"a file replaced", true}};
    for (const auto& c : cases) {
        TempDir dir;
        if (c.before)
            WriteBytes(dir / "out.txt", "old\n");
        EXPECT_EQ(WithFileSizeLimit(1000, [&] { WriteWholeFile(dir / "out.txt", big); }), 0)
            << c.name;
        EXPECT_EQ(FilesIn(dir),
                  c.before ? std::vector<std::string>{"out.txt"} : std::vector<std::string>{})
            << c.name;
        if (c.before) {
            EXPECT_EQ(ReadBytes(dir / "out.txt"), "old\n") << c.name;
        }
    }
}

// A cut material file read as another material: "t_ref = 22" for 220.
TEST(WholeFile, AMaterialFileCutShortIsNotWritten) {
    TempDir dir;
    MaterialData m;
    m.name = "melt";
    m.law = "power-law";
    m.lawValues = {0.01, 0.4};
    m.shift = "arrhenius";
    m.shiftValues = {50000, 220};
    const std::string text = FormatMaterial(m, UnitSystem::SI);
    ASSERT_GT(text.size(), 120u);
    WriteBytes(dir / "kept.toml", "old\n");
    for (const char* name : {"new.toml", "kept.toml"})
        EXPECT_EQ(WithFileSizeLimit(text.size() - 10,
                                    [&] { WriteMaterialFile(dir / name, m, UnitSystem::SI); }),
                  0)
            << name;
    EXPECT_EQ(FilesIn(dir), std::vector<std::string>{"kept.toml"});
    EXPECT_EQ(ReadBytes(dir / "kept.toml"), "old\n");
    WriteMaterialFile(dir / "new.toml", m, UnitSystem::SI);
    EXPECT_EQ(ReadBytes(dir / "new.toml"), text);
}

TEST(WholeFile, ReplacesALinksTargetKeepsPermissionsAndRefusesOtherKinds) {
    TempDir dir;
    WriteBytes(dir / "target.txt", "old\n");
    std::filesystem::create_symlink("target.txt", dir / "link.txt");
    ::chmod((dir / "target.txt").c_str(), 0600);
    WriteWholeFile(dir / "link.txt", "new\n");
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "link.txt"));
    EXPECT_EQ(ReadBytes(dir / "target.txt"), "new\n");
    struct stat info {};
    ASSERT_EQ(::stat((dir / "target.txt").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u);

    // A link whose target does not exist yet, through a chain of two, relative to the links'
    // folders: the target is created, the links stay. It used to replace the first link by a
    // file.
    std::filesystem::create_directories(dir / "sub/deeper");
    std::filesystem::create_symlink("sub/hop", dir / "dangling");
    std::filesystem::create_symlink("deeper/made.txt", dir / "sub/hop");
    WriteWholeFile(dir / "dangling", "made\n");
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "dangling"));
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "sub/hop"));
    EXPECT_EQ(ReadBytes(dir / "sub/deeper/made.txt"), "made\n");
    std::filesystem::remove_all(dir / "sub");
    std::filesystem::remove(dir / "dangling");

    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    std::filesystem::create_directory(dir / "folder");
    const struct {
        std::string path, message;
    } refused[] = {
        {dir / "fifo", dir / "fifo" + ": cannot be written: it is a FIFO, not a regular file"},
        {dir / "folder", dir / "folder" + ": cannot be written: it is a directory"},
        {"", ": cannot be written: the file name is empty"},
        {dir / "no/such.txt",
         dir / "no/such.txt" + ": cannot be written: No such file or directory"},
    };
    for (const auto& r : refused) {
        try {
            WriteWholeFile(r.path, "x");
            ADD_FAILURE() << r.path;
        } catch (const WholeFileError& error) {
            EXPECT_EQ(std::string(error.what()), r.message);
        }
    }
    EXPECT_EQ(FilesIn(dir), (std::vector<std::string>{"fifo", "folder", "link.txt", "target.txt"}));
}

} // namespace
} // namespace quorvane
