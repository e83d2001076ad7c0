// quorvane-material run with its own streams: show in either unit system, the table against
// the law written out at a point (with and without a pressure term), convert there and back,
// the messages and exit statuses of input it cannot use, and its help and command-line
// mistakes, each command with its own options.

#include "cli/material/MaterialTool.h"
#include "core/material/MaterialFile.h"
#include "support/HelpShape.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace quorvane {
namespace {

using testing::TempDir;
using testing::WriteBytes;

struct ToolRun {
    int status;
    std::string out;
    std::string err;
};

ToolRun RunTool(std::vector<std::string> args,
                const std::vector<std::filesystem::path>& folders = {QUORVANE_MATERIALS_DIR}) {
    args.insert(args.begin(), "quorvane-material");
    std::vector<const char*> argv;
    for (const std::string& a : args)
        argv.push_back(a.c_str());
    std::ostringstream out;
    std::ostringstream err;
    const int status =
        material::RunMaterialTool(static_cast<int>(argv.size()), argv.data(), folders, out, err);
    return {status, out.str(), err.str()};
}

// A Cross-WLF sheet with a pressure term and thermal values.
constexpr const char* kSheet = R"(name = "Sheet PS"
source = "made up for a test"
units = "SI"
[viscosity]
law = "cross-wlf"
n = 0.252
tau_star = 30800
d1 = 4.76e10
d2 = 373.15
d3 = 5.1e-7
a1 = 25.7
a2 = 61.06
[thermal]
density = 1040
specific_heat = 1800
conductivity = 0.15
)";

// eta of the sheet at t degC, g 1/s and p Pa, written out: T* = d2 + d3 p in the numerator.
long double SheetViscosity(long double t, long double g, long double p) {
    const long double tk = t + 273.15L;
    const long double eta0 =
        4.76e10L * std::exp(-25.7L * (tk - 373.15L - 5.1e-7L * p) / (61.06L + tk - 373.15L));
    return eta0 / (1 + std::pow(eta0 * g / 30800, 1 - 0.252L));
}

TEST(MaterialCommand, ShowsEveryCoefficientWithUnitAndMeaningInEitherUnitSystem) {
    TempDir dir;
    WriteBytes(dir / "sheet.toml", kSheet);
    const struct {
        std::vector<std::string> args;
        std::vector<std::string> lines; // each must appear as a line of the output
    } cases[] = {
        {{"show", dir / "sheet.toml"},
         {"Sheet PS", "  source  made up for a test", "law cross-wlf",
          "  tau_star  30800 Pa       stress at the transition to shear thinning",
          "  d1        4.76e+10 Pa.s  zero-shear viscosity at T* = d2",
          "  d3        5.1e-07 K/Pa   rise of T* with pressure",
          "  density        1040 kg/m3     density of the melt"}},
        {{"show", dir / "sheet.toml", "--units", "program"},
         {"  tau_star  314.072593597202 gf/cm2    stress at the transition to shear thinning",
          "  specific_heat  0.430210325047801 cal/g.degC        specific heat of the melt"}},
        {{"show", "ldpe-power-law"},
         {"law power-law with shift exponential", "shift exponential",
          "  eta = aT eta_ref(aT g),  eta_ref(g) = k g^(n - 1),  aT = exp(-b (T - t_ref))"}},
    };
    for (const auto& c : cases) {
        const ToolRun run = RunTool(c.args);
        ASSERT_EQ(0, run.status) << run.err;
        for (const std::string& line : c.lines)
            EXPECT_NE(std::string::npos, ("\n" + run.out).find("\n" + line + "\n"))
                << "missing line: " << line << "\nin:\n"
                << run.out;
    }
}

// The table's rows are the model's viscosity; checked against the sheet written out at one
// point, at no pressure and at 50 MPa, in CSV and in JSON.
TEST(MaterialCommand, TableGivesTheLawAtEachTemperatureRateAndPressure) {
    TempDir dir;
    WriteBytes(dir / "sheet.toml", kSheet);
    const ToolRun csv = RunTool({"table", dir / "sheet.toml", "--temperature", "200,230",
                                 "--shear-rate", "10:1000:3", "--csv"});
    ASSERT_EQ(0, csv.status) << csv.err;
    std::istringstream lines(csv.out);
    std::string line;
    std::getline(lines, line);
    EXPECT_EQ("temperature_c,shear_rate_1_s,viscosity_pa_s,viscosity_gf_s_cm2,shear_stress_pa",
              line);
    int rows = 0;
    while (std::getline(lines, line)) {
        double t, g, eta, etaProgram, stress;
        ASSERT_EQ(
            5, std::sscanf(line.c_str(), "%lf,%lf,%lf,%lf,%lf", &t, &g, &eta, &etaProgram, &stress))
            << line;
        const double expected = static_cast<double>(SheetViscosity(t, g, 0));
        EXPECT_NEAR(expected, eta, 1e-12 * expected) << line;
        EXPECT_NEAR(eta / 98.0665, etaProgram, 1e-12 * etaProgram) << line;
        EXPECT_NEAR(eta * g, stress, 1e-12 * stress) << line;
        ++rows;
    }
    EXPECT_EQ(6, rows);
    EXPECT_NE(std::string::npos, csv.out.find("\n230,100,")) << csv.out;

    const ToolRun json = RunTool({"table", dir / "sheet.toml", "--temperature", "220",
                                  "--shear-rate", "50:50:1", "--pressure", "50", "--json"});
    ASSERT_EQ(0, json.status) << json.err;
    const nlohmann::json table = nlohmann::json::parse(json.out);
    EXPECT_EQ("Sheet PS", table["name"]);
    ASSERT_EQ(1u, table["rows"].size());
    const double pressed = static_cast<double>(SheetViscosity(220, 50, 50e6));
    EXPECT_NEAR(pressed, table["rows"][0]["viscosity_pa_s"].get<double>(), 1e-12 * pressed);
    EXPECT_GT(pressed, 1.5 * static_cast<double>(SheetViscosity(220, 50, 0)));

    const ToolRun text =
        RunTool({"table", "ps-cross-wlf", "--temperature", "200", "--shear-rate", "1:1000:4"});
    ASSERT_EQ(0, text.status) << text.err;
    EXPECT_NE(std::string::npos,
              text.out.find("T (degC)  shear rate (1/s)  viscosity (Pa.s)  viscosity (gf.s/cm2)  "
                            "shear stress (Pa)\n"))
        << text.out;
}

TEST(MaterialCommand, ConvertsThereAndBackToTheSameMaterial) {
    TempDir dir;
    WriteBytes(dir / "sheet.toml", kSheet);
    ASSERT_EQ(
        0,
        RunTool({"convert", dir / "sheet.toml", "--units", "gf-cm", "-o", dir / "gf.toml"}).status);
    ASSERT_EQ(0,
              RunTool({"convert", dir / "gf.toml", "--units", "si", "-o", dir / "si.toml"}).status);
    const MaterialData original = ReadMaterialFile(dir / "sheet.toml");
    const MaterialData inProgramUnits = ReadMaterialFile(dir / "gf.toml");
    const MaterialData back = ReadMaterialFile(dir / "si.toml");
    // The program's units are what a run computes with: the same values to the bit.
    EXPECT_EQ(original, inProgramUnits);
    EXPECT_EQ(original.name, back.name);
    EXPECT_EQ(original.source, back.source);
    ASSERT_EQ(original.lawValues.size(), back.lawValues.size());
    for (std::size_t i = 0; i < original.lawValues.size(); ++i)
        EXPECT_NEAR(original.lawValues[i], back.lawValues[i],
                    1e-15 * std::fabs(original.lawValues[i]));
    EXPECT_NE(std::string::npos, testing::ReadBytes(dir / "gf.toml").find("units = \"gf-cm\""));
    EXPECT_NE(std::string::npos, testing::ReadBytes(dir / "si.toml").find("d1 = 4.76e+10"));
}

TEST(MaterialCommand, RefusesWhatItCannotUseNamingFileLineAndKey) {
    TempDir dir;
    WriteBytes(dir / "sheet.toml", kSheet);
    std::string bad = kSheet;
    bad.replace(bad.find("n = 0.252"), 9, "n = 1.252");
    WriteBytes(dir / "bad.toml", bad);
    const struct {
        std::vector<std::string> args;
        int status;
        std::string err;
    } cases[] = {
        {{"show", dir / "bad.toml"}, 2, dir / "bad.toml" + ":6: n must lie in (0, 1], not 1.252"},
        {{"show", "no-such-melt"},
         2,
         "no material \"no-such-melt\" in the library (quorvane-material list shows them) and "
         "no such file"},
        {{"table", dir / "sheet.toml", "--temperature", "30", "--shear-rate", "1:10:2"},
         2,
         "no curve at 30 degC: the melt reaches 30.0 degC, where the WLF shift is not defined "
         "(it holds only above 38.9 degC)"},
        {{"table", dir / "sheet.toml", "--temperature", "200", "--shear-rate", "10:1:2"},
         2,
         "the shear rates must be above 0 and rise from START to STOP: \"10:1:2\""},
        {{"table", dir / "sheet.toml", "--temperature", "200", "--shear-rate", "1:10:0"},
         2,
         "the count of shear rates must be a whole number from 1 to 10000, not \"0\""},
        {{"table", dir / "sheet.toml", "--temperature", "200", "--shear-rate", "1:10:2",
          "--pressure", "-1"},
         2,
         "--pressure is a gauge pressure in MPa, 0 or above, not -1"},
        {{"convert", dir / "sheet.toml", "--units", "si", "-o", dir / "./sheet.toml"},
         2,
         "is the material file read"},
        {{"convert", dir / "sheet.toml", "--units", "si", "-o", dir / "no/such/folder.toml"},
         3,
         "cannot be written"},
        {{"table", dir / "sheet.toml", "--temperature", "200", "--shear-rate", "1:10:2", "--csv",
          "--json"},
         2,
         "excludes"},
    };
    for (const auto& c : cases) {
        const ToolRun run = RunTool(c.args);
        EXPECT_EQ(c.status, run.status) << c.args[0] << " " << c.args[1] << ": " << run.err;
        EXPECT_NE(std::string::npos, run.err.find(c.err)) << run.err;
        EXPECT_EQ(0u, run.err.rfind("quorvane-material: ", 0)) << run.err;
    }
    EXPECT_EQ(kSheet, testing::ReadBytes(dir / "sheet.toml"));
}

TEST(MaterialCommand, ListsTheLibraryAndSkipsFilesItCannotUse) {
    TempDir dir;
    WriteBytes(dir / "own.toml", kSheet);
    WriteBytes(dir / "deep.toml", "[a" + std::string(200000, '.') + "]\n");
    const ToolRun run = RunTool({"list"}, {dir.path(), QUORVANE_MATERIALS_DIR});
    ASSERT_EQ(0, run.status) << run.err;
    EXPECT_NE(std::string::npos, run.out.find("own               cross-wlf")) << run.out;
    EXPECT_NE(std::string::npos, run.out.find("ps-cross-wlf")) << run.out;
    EXPECT_EQ(0u, run.err.rfind("quorvane-material: skipping " + (dir / "deep.toml"), 0))
        << run.err;
}

TEST(MaterialCommand, HelpListsEachCommandWithItsOwnOptionsInEightyColumns) {
    const ToolRun whole = RunTool({"--help"});
    ASSERT_EQ(0, whole.status) << whole.err;
    EXPECT_EQ(std::vector<std::string>{}, testing::LinesWiderThan(whole.out, 80));
    EXPECT_TRUE(whole.out.starts_with("Usage: quorvane-material COMMAND [OPTIONS]\n"));
    // Each command with what it is typed with, then each one's options under its name.
    const std::size_t commandsAt = whole.out.find("\nCommands:\n");
    std::size_t at = commandsAt;
    for (const char* command :
         {"\n  list ", "\n  show NAME|FILE [OPTIONS] ", "\n  table NAME|FILE ",
          "\n  convert FILE --units si|gf-cm -o OUT.toml\n"}) {
        const std::size_t found = whole.out.find(command);
        EXPECT_GT(found, at) << command;
        at = found;
    }
    const struct {
        const char* option;
        const char* heading;
    } rows[] = {
        {"--temperature", "Options of table"},
        {"--csv", "Options of table"},
        {"--output", "Options of convert"},
        {"--completion", "General"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(row.heading, testing::GroupOfOption(whole.out, row.option)) << row.option;

    // A command's help: its usage and its options, none of the others'.
    const struct {
        const char* command;
        const char* usage;
        std::vector<std::string> options;
        std::vector<std::string> others;
    } commands[] = {
        {"list", "Usage: quorvane-material list\n", {"--help"}, {"--units", "--csv"}},
        {"show",
         "Usage: quorvane-material show NAME|FILE [OPTIONS]\n",
         {"--units"},
         {"--output", "--temperature"}},
        {"table",
         "Usage: quorvane-material table NAME|FILE --temperature T --shear-rate\n"
         "    START:STOP:COUNT [OPTIONS]\n",
         {"--temperature", "--shear-rate", "--pressure", "--json"},
         {"--units", "--output"}},
        {"convert",
         "Usage: quorvane-material convert FILE --units si|gf-cm -o OUT.toml\n",
         {"--units", "--output"},
         {"--csv", "--completion"}},
    };
    for (const auto& c : commands) {
        const ToolRun run = RunTool({c.command, "--help"});
        ASSERT_EQ(0, run.status) << c.command << ": " << run.err;
        EXPECT_TRUE(run.out.starts_with(c.usage)) << run.out;
        EXPECT_EQ(std::vector<std::string>{}, testing::LinesWiderThan(run.out, 80));
        for (const std::string& option : c.options)
            EXPECT_NE("", testing::GroupOfOption(run.out, option)) << c.command << " " << option;
        for (const std::string& option : c.others)
            EXPECT_EQ("", testing::GroupOfOption(run.out, option)) << c.command << " " << option;
    }
}

TEST(MaterialCommand, AnswersAMistypedCommandOrOptionWithTheNearestOfThatCommand) {
    const struct {
        std::vector<std::string> args;
        std::string first; // the first line of the error
    } cases[] = {
        {{}, "a command is needed: list, show, table or convert"},
        {{"shw", "ps-cross-wlf"}, "unknown command shw; did you mean show?"},
        {{"frobnicate"},
         "unknown command frobnicate; the commands are list, show, table or convert"},
        {{"show", "ps-cross-wlf", "--unit", "si"}, "unknown option --unit; did you mean --units?"},
        // Another command's option is unknown here.
        {{"show", "ps-cross-wlf", "-o", "x.toml"}, "unknown option -o"},
        {{"--units", "si", "show", "ps-cross-wlf"}, "unknown option --units"},
        {{"convert", "x.toml", "-o", "y.toml", "--units"}, "--units needs a value"},
        {{"table", "ps-cross-wlf", "--temperature", "--shear-rate", "1:10:2"},
         "--temperature needs a value, but --shear-rate follows it"},
        {{"show", "ps-cross-wlf", "--units", "gf-cm"}, "--units: gf-cm not in {si,program}"},
    };
    for (const auto& c : cases) {
        const ToolRun run = RunTool(c.args);
        EXPECT_EQ(2, run.status) << run.err;
        EXPECT_EQ("quorvane-material: " + c.first, run.err.substr(0, run.err.find('\n')));
        EXPECT_EQ("", run.out);
    }
}

} // namespace
} // namespace quorvane
