#include "cli/batch/ResultNames.h"

#include "support/TempDir.h"
#include "tests/support/BatchTool.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quorvane::batch {
namespace {

using quorvane::testing::RunTool;
using quorvane::testing::TempDir;
using quorvane::testing::ToolResult;
using quorvane::testing::WriteBytes;

TEST(IsUtf8, TellsWellFormedTextFromStrayBytes) {
    const std::vector<std::pair<std::string, bool>> table = {
        {"r.txt", true},
        {"r\xc3\xa9sultat.txt", true},  // é
        {"\xe2\x82\xac.txt", true},     // €
        {"\xf0\x9f\x98\x80.txt", true}, // U+1F600
        {"\xf4\x8f\xbf\xbf", true},     // U+10FFFF, the last
        {"r\xff.txt", false},           // a Latin-1 byte
        {"r\xe9sultat.txt", false},     // é in Latin-1
        {"\xc0\xaf", false},            // "/" written long
        {"\xe0\x80\xaf", false},        // "/" written longer
        {"\xed\xa0\x80", false},        // a surrogate
        {"\xf4\x90\x80\x80", false},    // above U+10FFFF
        {"\xe2\x82", false},            // cut short
        {"\xc3", false},                // cut at the end
        {std::string("a\0b", 3), true}, // a NUL is refused elsewhere
    };
    for (const auto& [text, utf8] : table)
        EXPECT_EQ(IsUtf8(text), utf8) << text;
}

// A name with a line break split the success line in two; a name not in UTF-8 came out of
// the JSON with U+FFFD in place of its bytes, naming no file.
TEST(ResultNames, MendedNamesThatWouldBeShownMangledAreRefusedBeforeTheFirstCase) {
    const struct {
        const char* what;
        std::vector<std::string> args;
        std::string message; // the whole of stderr; empty: the run goes ahead
    } table[] = {
        {"a line break",
         {"-o", "a\nb.txt"},
         "quorvane-batch: the result file name holds a line break, which would split its line "
         "of output\n"},
        {"a line break in a cases file",
         {"--cases", "cases.csv"},
         "quorvane-batch: row 2's result file name holds a line break, which would split its "
         "line of output\n"},
        {"Latin-1 with JSON",
         {"-o", "r\xe9.txt", "--json", "c.json"},
         "quorvane-batch: the result file name r\xe9.txt is not UTF-8, which the JSON cannot "
         "hold\n"},
        {"Latin-1 with JSON on stdout",
         {"-o", "r\xe9.txt", "--json", "-"},
         "quorvane-batch: the result file name r\xe9.txt is not UTF-8, which the JSON cannot "
         "hold\n"},
        {"Latin-1 without JSON", {"-o", "r\xe9.txt", "--layers", "10"}, ""},
        {"UTF-8 with JSON", {"-o", "r\xc3\xa9.txt", "--layers", "10", "--json", "c.json"}, ""},
    };
    for (const auto& c : table) {
        TempDir dir;
        WriteBytes(dir / "cases.csv", "output\na.txt\n\"b\nc.txt\"\n");
        const ToolResult run = RunTool(dir, c.args);
        if (c.message.empty()) {
            EXPECT_EQ(run.status, 0) << c.what << ": " << run.err;
            continue;
        }
        EXPECT_EQ(run.status, 2) << c.what;
        EXPECT_EQ(run.err, c.message) << c.what;
        EXPECT_EQ(run.out, "") << c.what;
        EXPECT_FALSE(std::filesystem::exists(dir / "a.txt")) << c.what;
    }
}

} // namespace
} // namespace quorvane::batch
