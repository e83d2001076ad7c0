// The batch tool's materials as a user meets them: --material by library name or by file,
// the material's thermal values against options given, --list-materials as text and JSON,
// and the materials it refuses.

#include "core/ResultReader.h"
#include "support/TempDir.h"
#include "tests/support/BatchTool.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace quorvane::batch {
namespace {

using quorvane::testing::ReadBytes;
using quorvane::testing::RunShell;
using quorvane::testing::ShellQuoted;
using quorvane::testing::TempDir;
using quorvane::testing::ToolResult;
using quorvane::testing::WriteBytes;
using ::testing::HasSubstr;
using ::testing::StartsWith;

constexpr const char* kOwnMelt = R"(name = "Test melt"
source = "made up for a test"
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
specific_heat = 1800
conductivity = 0.15
)";

// The tool in `dir` with a library of its own: `library` for $QUORVANE_MATERIALS and the
// folder itself as home, so that no material of the user's joins in.
ToolResult RunWithLibrary(const TempDir& dir, const std::string& library,
                          const std::vector<std::string>& args) {
    std::string command = "HOME=" + ShellQuoted(dir.path().string()) +
                          " QUORVANE_MATERIALS=" + ShellQuoted(library) + " \"$Q\"";
    for (const std::string& arg : args)
        command += " " + ShellQuoted(arg);
    return RunShell(dir, command);
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

TEST(MaterialTool, TheBuiltInSetFromTheLibraryWritesTheDefaultFileByteForByte) {
    TempDir dir;
    const ToolResult plain = RunWithLibrary(dir, dir / "none", {"-o", "plain.txt"});
    const ToolResult named =
        RunWithLibrary(dir, dir / "none", {"--material", "builtin-sutterby", "-o", "named.txt"});
    ASSERT_EQ(plain.status, 0) << plain.err;
    ASSERT_EQ(named.status, 0) << named.err;
    EXPECT_EQ(ReadBytes(dir / "named.txt"), ReadBytes(dir / "plain.txt"));
    EXPECT_EQ(named.err, "");
}

TEST(MaterialTool, AFileNamesItsMaterialInTheHeadAndItsThermalValuesYieldToOptionsGiven) {
    TempDir dir;
    WriteBytes(dir / "melt.toml", kOwnMelt);
    const ToolResult own =
        RunWithLibrary(dir, dir / "none", {"--material", "melt.toml", "-o", "own.txt"});
    ASSERT_EQ(own.status, 0) << own.err;
    const std::string head = ReadBytes(dir / "own.txt");
    EXPECT_THAT(head, HasSubstr("Material                               =  Test melt\r\n"));
    EXPECT_THAT(head, HasSubstr("Viscosity Law                          =  cross\r\n"));
    EXPECT_THAT(head, HasSubstr("Temperature Shift                      =  arrhenius\r\n"));
    // 1040 kg/m3 in g/cm3, as the density field echoes it.
    EXPECT_THAT(head, HasSubstr("Density                        (g/cm3) =  1.040\r\n"));
    const ResultContents read = ReadResultFile(dir / "own.txt");
    ASSERT_TRUE(read.inputs.Material);
    EXPECT_EQ(read.inputs.Material->name, "Test melt");
    EXPECT_EQ(read.inputs.Material->law, "cross");

    const ToolResult kept = RunWithLibrary(
        dir, dir / "none", {"--material", "melt.toml", "--density", "0.9", "-o", "kept.txt"});
    ASSERT_EQ(kept.status, 0) << kept.err;
    EXPECT_THAT(ReadBytes(dir / "kept.txt"),
                HasSubstr("Density                        (g/cm3) =  0.900\r\n"));
}

TEST(MaterialTool, ListsTheLibraryAsTextAndAsJsonAndTellsWhichFilesItSkips) {
    TempDir dir;
    std::filesystem::create_directory(dir / "library");
    WriteBytes(dir / "library/own-melt.toml", kOwnMelt);
    WriteBytes(dir / "library/broken.toml", "name = \"broken\"\n[viscosity]\nlaw = \"nope\"\n");

    const ToolResult text = RunWithLibrary(dir, dir / "library", {"--list-materials"});
    ASSERT_EQ(text.status, 0) << text.err;
    const std::vector<std::string> lines = Lines(text.out);
    // The library's own folder first, then the materials shipped with the program.
    ASSERT_GE(lines.size(), 2u);
    EXPECT_THAT(text.out, HasSubstr("own-melt  "));
    EXPECT_THAT(text.out, HasSubstr("cross+arrhenius"));
    EXPECT_THAT(text.out, HasSubstr("Test melt -- made up for a test\n"));
    EXPECT_THAT(text.out, HasSubstr("builtin-sutterby  "));
    EXPECT_THAT(text.err, StartsWith("quorvane-batch: skipping "));
    EXPECT_THAT(text.err, HasSubstr("broken.toml"));

    const ToolResult json =
        RunWithLibrary(dir, dir / "library", {"--list-materials", "--json", "-"});
    ASSERT_EQ(json.status, 0) << json.err;
    const std::vector<std::string> objects = Lines(json.out);
    EXPECT_EQ(objects.size(), lines.size());
    bool sawOwn = false;
    for (const std::string& line : objects) {
        const nlohmann::json object = nlohmann::json::parse(line);
        ASSERT_TRUE(object.contains("id") && object.contains("file") && object.contains("law"))
            << line;
        if (object["id"] != "own-melt")
            continue;
        sawOwn = true;
        EXPECT_EQ(object["file"], dir / "library/own-melt.toml");
        EXPECT_EQ(object["name"], "Test melt");
        EXPECT_EQ(object["shift"], "arrhenius");
        // In the program's units: 1200 Pa.s = 1200 / 98.0665 gf.s/cm2.
        EXPECT_DOUBLE_EQ(object["coefficients"]["law"]["eta0"]["value"].get<double>(),
                         1200 / 98.0665);
        EXPECT_EQ(object["coefficients"]["law"]["eta0"]["unit"], "gf.s/cm2");
    }
    EXPECT_TRUE(sawOwn) << json.out;

    // To a file, the same lines; stdout keeps nothing.
    const ToolResult file =
        RunWithLibrary(dir, dir / "library", {"--list-materials", "--json", "list.jsonl"});
    ASSERT_EQ(file.status, 0) << file.err;
    EXPECT_EQ(file.out, "");
    EXPECT_EQ(ReadBytes(dir / "list.jsonl"), json.out);

    // Never over a material of the library it lists.
    const ToolResult over = RunWithLibrary(
        dir, dir / "library", {"--list-materials", "--json", "library/./own-melt.toml"});
    EXPECT_EQ(over.status, 2);
    EXPECT_EQ(over.err, "quorvane-batch: the JSON file library/./own-melt.toml is the material "
                        "file " +
                            (dir / "library/own-melt.toml") + "\n");
    EXPECT_EQ(ReadBytes(dir / "library/own-melt.toml"), kOwnMelt);
}

TEST(MaterialTool, RefusesAMaterialItCannotUseWithStatus2AndWritesNothing) {
    TempDir dir;
    WriteBytes(dir / "melt.toml", kOwnMelt);
    WriteBytes(dir / "cases.csv", "sutterby-b,output\n0.3,out.txt\n0.4,other.txt\n");
    WriteBytes(dir / "bad.toml", "name = \"bad\"\nunits = \"SI\"\n[viscosity]\nlaw = \"cross\"\n"
                                 "eta0 = -5\nn = 0.3\ntau_star = 1e4\n[shift]\nkind = \"none\"\n");
    ::mkfifo((dir / "pipe").c_str(), 0600);
    std::filesystem::create_directory(dir / "folder");
    const struct {
        const char* name;
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {"no such material",
         {"--material", "no-such-melt", "-o", "out.txt"},
         "quorvane-batch: no material \"no-such-melt\" in the library (--list-materials shows "
         "them) and no such file\n"},
        // A FIFO or a folder of the name given used to be "no such file".
        {"mended: a FIFO of the name",
         {"--material", "pipe", "-o", "out.txt"},
         "quorvane-batch: no material \"pipe\" in the library (--list-materials shows them) "
         "and no material file: pipe: it is a FIFO, not a regular file\n"},
        {"mended: a folder of the name",
         {"--material", "folder", "-o", "out.txt"},
         "quorvane-batch: no material \"folder\" in the library (--list-materials shows them) "
         "and no material file: folder: it is a directory\n"},
        {"a value out of its range",
         {"--material", "bad.toml", "-o", "out.txt"},
         "quorvane-batch: bad.toml:5: eta0 must be above 0, not -5\n"},
        // These ran, ignoring the value, and a study of them repeated one case.
        {"mended: a built-in law option with another material",
         {"--material", "melt.toml", "--eta0", "20", "-o", "out.txt"},
         "quorvane-batch: --eta0 is given, but the material \"Test melt\" does not use the "
         "built-in law's eta0: its own coefficients are in its material file\n"},
        {"mended: a sweep of a built-in law field with another material",
         {"--material", "melt.toml", "--sweep", "shift-aa=1:2:2", "-o", "out.txt"},
         "quorvane-batch: the study sets shift-aa, but the material \"Test melt\" does not use "
         "the built-in law's shift-aa: its own coefficients are in its material file\n"},
        {"mended: a cases column of a built-in law field with another material",
         {"--material", "melt.toml", "--cases", "cases.csv"},
         "quorvane-batch: the study sets sutterby-b, but the material \"Test melt\" does not "
         "use the built-in law's sutterby-b: its own coefficients are in its material file\n"},
        {"the result over the material file",
         {"--material", "melt.toml", "-o", "./melt.toml"},
         "quorvane-batch: the result file ./melt.toml is the material file melt.toml\n"},
    };
    for (const auto& c : cases) {
        const ToolResult run = RunWithLibrary(dir, dir / "none", c.args);
        EXPECT_EQ(run.status, 2) << c.name;
        EXPECT_EQ(run.err, c.message) << c.name;
        EXPECT_FALSE(std::filesystem::exists(dir / "out.txt")) << c.name;
        EXPECT_FALSE(std::filesystem::exists(dir / "out_001.txt")) << c.name;
    }
    EXPECT_EQ(ReadBytes(dir / "melt.toml"), kOwnMelt);
}

} // namespace
} // namespace quorvane::batch
