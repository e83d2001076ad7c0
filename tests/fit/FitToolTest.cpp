// quorvane-fit as a user runs it: the built executable in a temporary folder, without a
// display, its exit statuses, what it prints and the files it writes.

#include "core/material/MaterialFile.h"
#include "support/SyntheticMeasurements.h"
#include "support/TempDir.h"

#include <QImage>
#include <QSvgRenderer>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/wait.h>

namespace quorvane {
namespace {

using quorvane::testing::ReadBytes;
using quorvane::testing::TempDir;
using quorvane::testing::WriteBytes;
using ::testing::HasSubstr;
using ::testing::StartsWith;

struct ToolResult {
    int status = -1;
    std::string out;
    std::string err;
};

std::string Quoted(const std::string& text) {
    std::string quoted = "'";
    for (const char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// Runs the tool in `dir` as from a terminal without a display.
ToolResult RunTool(const TempDir& dir, const std::vector<std::string>& args) {
    const std::string outFile =
        (dir.path().parent_path() / (dir.path().filename().string() + ".stdout")).string();
    const std::string errFile =
        (dir.path().parent_path() / (dir.path().filename().string() + ".stderr")).string();
    std::string command = "cd " + Quoted(dir.path().string()) +
                          " && env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM LC_ALL=C " +
                          Quoted(QUORVANE_FIT_EXECUTABLE);
    for (const std::string& arg : args)
        command += " " + Quoted(arg);
    command += " >" + Quoted(outFile) + " 2>" + Quoted(errFile) + " </dev/null";
    const int raw = std::system(command.c_str());
    ToolResult result;
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    result.out = ReadBytes(outFile);
    result.err = ReadBytes(errFile);
    std::filesystem::remove(outFile);
    std::filesystem::remove(errFile);
    return result;
}

std::vector<std::string> FilesIn(const TempDir& dir) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

testing::SyntheticPlan CrossWlfPlan() {
    testing::SyntheticPlan plan;
    plan.material = testing::CrossWlfMelt();
    plan.temperatures = {180, 200, 220, 240};
    plan.lowestRate = 10;
    plan.highestRate = 1e4;
    plan.scatter = 0.03;
    return plan;
}

TEST(FitTool, WritesTheMaterialAndAPngPlotAndPrintsTheCoefficients) {
    TempDir dir;
    const testing::SyntheticPlan plan = CrossWlfPlan();
    const MeasurementSet data = testing::Synthesize(plan);
    WriteBytes(dir / "melt.csv", testing::ToCsv(data));
    const ToolResult run = RunTool(dir, {"melt.csv", "--law", "cross", "--shift", "wlf", "-o",
                                         "melt.toml", "--plot", "fit.png"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_THAT(run.out, StartsWith("Fitted the law cross with the shift wlf to melt.csv: 40 "
                                    "points at 180, 200, 220, 240 degC, viscosity against "
                                    "shear rate.\n"));
    for (const char* row :
         {"\neta0 ", "\nn ", "\ntau_star ", "\nc1 ", "\nc2 ",
          "\nt_ref      200          chosen, not fitted         degC\n", "\nRMS relative error ",
          "c1 and c2 are strongly correlated", "\nWrote melt.toml and fit.png.\n"})
        EXPECT_THAT(run.out, HasSubstr(row));

    const MaterialData material = ReadMaterialFile(dir / "melt.toml");
    EXPECT_EQ(material.name, "cross with wlf, fitted to melt.csv");
    EXPECT_THAT(material.source, StartsWith("fitted to melt.csv: 40 points at 4 temperatures"));
    const ViscosityModel fitted = BuildViscosityModel(material);
    const ViscosityModel truth = BuildViscosityModel(plan.material);
    for (const Measurement& m : data.points)
        EXPECT_NEAR(fitted.ViscosityAt(m.temperature, m.shearRate) /
                        truth.ViscosityAt(m.temperature, m.shearRate),
                    1.0, plan.scatter)
            << m.temperature << " degC, " << m.shearRate << " 1/s";

    QImage image;
    ASSERT_TRUE(image.load(QString::fromStdString(dir / "fit.png"), "PNG"));
    EXPECT_EQ(image.size(), QSize(900, 960));
}

TEST(FitTool, WritesAnSvgPlotOfAFrequencySweepReferredToTheTemperatureAsked) {
    TempDir dir;
    testing::SyntheticPlan plan;
    plan.material = testing::CarreauYasudaArrheniusMelt();
    plan.temperatures = {170, 190, 210, 230};
    plan.lowestRate = 0.1;
    plan.highestRate = 1000;
    plan.scatter = 0.02;
    plan.kind = MeasurementKind::Oscillatory;
    WriteBytes(dir / "sweep.csv", testing::ToCsv(testing::Synthesize(plan)));
    const ToolResult run =
        RunTool(dir, {"sweep.csv", "--law=carreau-yasuda", "--shift=arrhenius", "--t-ref", "210",
                      "--name", "LDPE from a sweep", "-o", "ldpe.toml", "--plot", "sweep.SVG"});
    ASSERT_EQ(run.status, 0) << run.err;
    const MaterialData material = ReadMaterialFile(dir / "ldpe.toml");
    EXPECT_EQ(material.name, "LDPE from a sweep");
    EXPECT_THAT(material.source, HasSubstr("complex viscosity against angular frequency, taken "
                                           "as steady viscosity by the Cox-Merz rule"));
    EXPECT_EQ(material.law, "carreau-yasuda");
    EXPECT_EQ(material.shift, "arrhenius");
    EXPECT_EQ(material.shiftValues, (ParameterValues{material.shiftValues[0], 210}));
    EXPECT_NEAR(material.shiftValues[0], 50000, 2500); // e_a, J/mol

    QSvgRenderer svg(QString::fromStdString(dir / "sweep.SVG"));
    ASSERT_TRUE(svg.isValid());
    EXPECT_EQ(svg.viewBox(), QRect(0, 0, 900, 960));
    EXPECT_THAT(ReadBytes(dir / "sweep.SVG"), HasSubstr("angular frequency (rad/s)"));
}

TEST(FitTool, RefusesBadInputWithStatus2AndWritesNothing) {
    const std::string header = "temperature,shear_rate,viscosity\n";
    const std::string fine = testing::ToCsv(testing::Synthesize(CrossWlfPlan()));
    const std::vector<std::string> usual = {"--law", "cross",  "--shift", "wlf",
                                            "-o",    "m.toml", "--plot",  "fit.svg"};
    const auto with = [&usual](std::vector<std::string> args) {
        args.insert(args.end(), usual.begin(), usual.end());
        return args;
    };
    const struct {
        const char* name;
        std::string data;
        std::vector<std::string> args;
        std::string message; // the whole of stderr, or its start when it ends in "..."
    } cases[] = {
        {"a value that is not a number", header + "200,10,1000\n200,abc,100\n", with({"data.csv"}),
         "quorvane-fit: data.csv:3: shear_rate \"abc\" is not a number\n"},
        {"a missing column", "temperature,viscosity\n200,1000\n", with({"data.csv"}),
         "quorvane-fit: data.csv:1: the header has no shear_rate column (it needs temperature, "
         "shear_rate, viscosity)\n"},
        {"too few points", header + "200,10,1000\n\n220,10,500\n", with({"data.csv"}),
         "quorvane-fit: data.csv:4: 2 points are too few to fit the law cross with the shift "
         "wlf: its 5 coefficients need 6 points at least\n"},
        {"several temperatures and no shift",
         fine,
         {"data.csv", "--law", "cross", "--shift", "none", "-o", "m.toml"},
         "quorvane-fit: data.csv:12: the data hold 4 temperatures (180, 200, 220, 240 degC); "
         "without a shift only data at one temperature can be fitted: choose a shift "
         "(arrhenius, wlf, none)\n"},
        {"no such file", fine, with({"missing.csv"}), "quorvane-fit: missing.csv: no such file\n"},
        {"a law that cannot be fitted",
         fine,
         {"data.csv", "--law", "cross-wlf", "--shift", "wlf", "-o", "m.toml"},
         "quorvane-fit: --law: cross-wlf not in "
         "{cross,carreau-yasuda,power-law,sutterby,carreau}..."},
        {"no material file named",
         fine,
         {"data.csv", "--law", "cross", "--shift", "wlf"},
         "quorvane-fit: --output is required..."},
        {"a plot of another format",
         fine,
         {"data.csv", "--law", "cross", "--shift", "wlf", "-o", "m.toml", "--plot", "fit.jpg"},
         "quorvane-fit: the plot must be named .svg or .png: fit.jpg\n"},
        // The range used to be stated up to the largest double, in 309 digits.
        {"mended: no iterations",
         fine,
         {"data.csv", "--law", "cross", "--shift", "wlf", "-o", "m.toml", "--max-iterations", "0"},
         "quorvane-fit: --max-iterations: Value 0 not in range 1 to 100000\nRun with --help for "
         "the options.\n"},
        {"the material over the data",
         fine,
         {"data.csv", "--law", "cross", "--shift", "wlf", "-o", "./data.csv"},
         "quorvane-fit: ./data.csv would overwrite the measurements\n"},
        {"the plot over the material",
         fine,
         {"data.csv", "--law", "cross", "--shift", "wlf", "-o", "fit.svg", "--plot", "fit.svg"},
         "quorvane-fit: the material and the plot would be the same file fit.svg\n"},
        {"a reference temperature without a shift",
         fine,
         {"data.csv", "--law", "cross", "--shift", "none", "--t-ref", "150", "-o", "m.toml"},
         "quorvane-fit: --t-ref needs a shift: without one the data are at one temperature, "
         "which is their reference\n"},
        // Spelled otherwise, the plot used to be written over the material.
        {"mended: the plot over the material by another name",
         fine,
         {"data.csv", "--law", "cross", "--shift", "wlf", "-o", "same.svg", "--plot", "./same.svg"},
         "quorvane-fit: the material and the plot would be the same file same.svg\n"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        WriteBytes(dir / "data.csv", c.data);
        const ToolResult run = RunTool(dir, c.args);
        EXPECT_EQ(run.status, 2) << c.name;
        if (c.message.ends_with("..."))
            EXPECT_THAT(run.err, StartsWith(c.message.substr(0, c.message.size() - 3))) << c.name;
        else
            EXPECT_EQ(run.err, c.message) << c.name;
        EXPECT_EQ(FilesIn(dir), std::vector<std::string>{"data.csv"}) << c.name;
    }
}

TEST(FitTool, Status3WhenTheMaterialCannotBeWrittenAndNothingIsWritten) {
    TempDir dir;
    WriteBytes(dir / "data.csv", testing::ToCsv(testing::Synthesize(CrossWlfPlan())));
    const ToolResult run = RunTool(dir, {"data.csv", "--law", "cross", "--shift", "wlf", "-o",
                                         "no/such/folder/m.toml", "--plot", "fit.png"});
    EXPECT_EQ(run.status, 3);
    EXPECT_THAT(run.err, StartsWith("quorvane-fit: no/such/folder/m.toml: cannot be written: "));
    EXPECT_EQ(FilesIn(dir), std::vector<std::string>{"data.csv"});
}

TEST(FitTool, Status3WhenThePlotCannotBeWrittenSaysTheMaterialWasWritten) {
    TempDir dir;
    WriteBytes(dir / "data.csv", testing::ToCsv(testing::Synthesize(CrossWlfPlan())));
    const ToolResult run = RunTool(dir, {"data.csv", "--law", "cross", "--shift", "wlf", "-o",
                                         "m.toml", "--plot", "no/such/folder/fit.svg"});
    EXPECT_EQ(run.status, 3);
    EXPECT_THAT(run.err, StartsWith("quorvane-fit: no/such/folder/fit.svg: cannot be written: "));
    EXPECT_THAT(run.err, HasSubstr("(the material was written to m.toml)\n"));
    EXPECT_NO_THROW(ReadMaterialFile(dir / "m.toml"));
}

TEST(FitTool, Status4WhenTheFitDoesNotConvergeAndNothingIsWritten) {
    TempDir dir;
    WriteBytes(dir / "data.csv", testing::ToCsv(testing::Synthesize(CrossWlfPlan())));
    const ToolResult run = RunTool(dir, {"data.csv", "--law", "cross", "--shift", "wlf", "-o",
                                         "m.toml", "--max-iterations", "1"});
    EXPECT_EQ(run.status, 4);
    EXPECT_EQ(run.err, "quorvane-fit: data.csv: the fit did not converge within 1 iteration "
                       "from any of its 18 starting points\n");
    EXPECT_EQ(FilesIn(dir), std::vector<std::string>{"data.csv"});
}

TEST(FitTool, AnswersHelpAndVersionWithoutDataAndWritesNothing) {
    TempDir dir;
    const ToolResult version = RunTool(dir, {"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_THAT(version.out, ::testing::MatchesRegex("quorvane-fit \\(Quorvane\\) [0-9.]+\n"));
    const ToolResult help = RunTool(dir, {"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_THAT(help.out, StartsWith("Fits a material to rheometer measurements"));
    EXPECT_THAT(help.out, HasSubstr("Exit status: 0 written"));
    EXPECT_EQ(FilesIn(dir), std::vector<std::string>{});
}

} // namespace
} // namespace quorvane
