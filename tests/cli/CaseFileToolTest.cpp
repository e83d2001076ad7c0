// The batch tool runs a case the window saved: its fields and its embedded material, with the
// options given beside it winning, to the same bytes as the options themselves.

#include "support/TempDir.h"
#include "tests/support/BatchTool.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quorvane::batch {
namespace {

using quorvane::testing::ReadBytes;
using quorvane::testing::RunTool;
using quorvane::testing::TempDir;
using quorvane::testing::ToolResult;
using quorvane::testing::WriteBytes;
using ::testing::HasSubstr;

constexpr const char* kMelt = R"(name = "Case melt"
units = "SI"

[viscosity]
law = "cross"
eta0 = 1200
n = 0.3
tau_star = 3.0e4

[shift]
kind = "arrhenius"
e_a = 40000
t_ref = 280

[thermal]
density = 1040
)";

// The case as the window saves it: a comma, a field changed, the density typed over the
// material's, and the material embedded.
constexpr const char* kCase = R"(decimal_separator = ","

[fields]
flow-rate = "97,5"
density = "0,93"
output = "from-case.txt"

[material]
name = "Case melt"
units = "SI"
[material.viscosity]
law = "cross"
eta0 = 1200
n = 0.3
tau_star = 3.0e4
[material.shift]
kind = "arrhenius"
e_a = 40000
t_ref = 280
[material.thermal]
density = 1040
)";

TEST(CaseFileTool, RunsTheCaseAsTheOptionsWouldWithTheOptionsBesideItWinning) {
    const TempDir dir;
    WriteBytes(dir / "melt.toml", kMelt);
    WriteBytes(dir / "pump.toml", kCase);
    const struct {
        const char* name;
        std::vector<std::string> withCase;
        std::vector<std::string> withOptions;
    } rows[] = {
        {"the case alone",
         {"--case", "pump.toml"},
         {"--material", "melt.toml", "--flow-rate", "97.5", "--density", "0.93", "-o",
          "options.txt"}},
        {"an option beside it",
         {"--case", "pump.toml", "--flow-rate", "110", "-o", "from-case.txt"},
         {"--material", "melt.toml", "--flow-rate", "110", "--density", "0.93", "-o",
          "options.txt"}},
        {"another material beside it",
         {"--case", "pump.toml", "--material", "builtin-sutterby"},
         {"--flow-rate", "97.5", "--density", "0.93", "-o", "options.txt"}},
    };
    for (const auto& row : rows) {
        const ToolResult fromCase = RunTool(dir, row.withCase);
        const ToolResult fromOptions = RunTool(dir, row.withOptions);
        ASSERT_EQ(fromCase.status, 0) << row.name << ": " << fromCase.err;
        ASSERT_EQ(fromOptions.status, 0) << row.name << ": " << fromOptions.err;
        const std::string bytes = ReadBytes(dir / "from-case.txt");
        EXPECT_FALSE(bytes.empty()) << row.name;
        EXPECT_EQ(bytes, ReadBytes(dir / "options.txt")) << row.name;
    }
}

TEST(CaseFileTool, RefusesACaseItCannotUse) {
    const TempDir dir;
    WriteBytes(dir / "broken.toml", "[fields]\nflow = \"90\"\n");
    const struct {
        const char* file;
        const char* message;
    } rows[] = {
        {"broken.toml", "broken.toml: [fields] has no field called \"flow\""},
        {"missing.toml", "missing.toml: no such case file"},
    };
    for (const auto& row : rows) {
        const ToolResult result = RunTool(dir, {"--case", row.file});
        EXPECT_EQ(result.status, 2) << row.file;
        EXPECT_THAT(result.err, HasSubstr(row.message)) << row.file;
        EXPECT_EQ(result.out, "") << row.file;
    }
}

} // namespace
} // namespace quorvane::batch
