// quorvane-fit as a user runs it: the built executable in a temporary folder, without a
// display, its exit statuses, what it prints and the files it writes.

#include "core/material/MaterialFile.h"
#include "support/HelpShape.h"
#include "support/SyntheticMeasurements.h"
#include "support/TempDir.h"
#include "tests/fit/PolystyreneZeroShear.h"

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

using quorvane::testing::GroupOfOption;
using quorvane::testing::LinesWiderThan;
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

// Where the tool's standard output goes.
enum class Stdout {
    File,       // a file the test reads
    Full,       // /dev/full: every write fails (a full disk)
    ClosedPipe, // a pipe whose reader has gone ("| true")
};

// Runs the tool in `dir` as from a terminal without a display.
ToolResult RunTool(const TempDir& dir, const std::vector<std::string>& args,
                   Stdout stdoutTo = Stdout::File) {
    const std::string outFile =
        (dir.path().parent_path() / (dir.path().filename().string() + ".stdout")).string();
    const std::string errFile =
        (dir.path().parent_path() / (dir.path().filename().string() + ".stderr")).string();
    std::string command = "cd " + Quoted(dir.path().string()) +
                          " && env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM LC_ALL=C " +
                          Quoted(QUORVANE_FIT_EXECUTABLE);
    for (const std::string& arg : args)
        command += " " + Quoted(arg);
    const std::string statusFile = outFile + ".status";
    switch (stdoutTo) {
    case Stdout::File:
        command += " >" + Quoted(outFile) + " 2>" + Quoted(errFile) + " </dev/null";
        break;
    case Stdout::Full:
        command += " >/dev/full 2>" + Quoted(errFile) + " </dev/null";
        break;
    case Stdout::ClosedPipe:
        // The reader ends before the tool writes; the tool's status is kept in a file, as a
        // killing signal gives 128 + its number there.
        command = "( " + command + " 2>" + Quoted(errFile) + " </dev/null; echo $? >" +
                  Quoted(statusFile) + " ) | true";
        break;
    }
    const int raw = std::system(command.c_str());
    ToolResult result;
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    if (stdoutTo == Stdout::ClosedPipe) {
        result.status = std::stoi(ReadBytes(statusFile));
        std::filesystem::remove(statusFile);
    }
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

// A semicolon-separated export with units in its header, as rheometers write it: fitted, and
// stderr says which column gave what.
TEST(FitTool, FitsASemicolonExportAndSaysWhichColumnGaveWhat) {
    std::string text = "Temperature (°C);Shear Rate (1/s);Viscosity [Pa·s]\n";
    for (const Measurement& m : testing::Synthesize(CrossWlfPlan()).points) {
        std::string row = std::to_string(m.temperature) + ";" + std::to_string(m.shearRate) + ";" +
                          std::to_string(m.viscosity) + "\n";
        std::replace(row.begin(), row.end(), '.', ',');
        text += row;
    }
    TempDir dir;
    WriteBytes(dir / "export.csv", text);
    const ToolResult run =
        RunTool(dir, {"export.csv", "--law", "cross", "--shift", "wlf", "-o", "m.toml"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "quorvane-fit: export.csv: fields separated by semicolons (a decimal comma "
                       "allowed); temperature from column 1 \"Temperature (°C)\", shear_rate from "
                       "column 2 \"Shear Rate (1/s)\", viscosity from column 3 \"Viscosity "
                       "[Pa·s]\"\n");
    EXPECT_THAT(run.out, HasSubstr("40 points at 180, 200, 220, 240 degC"));
}

// Zero-shear viscosities as a lab has them: the tool fits eta0 and the shift with the law's
// shear thinning held, reports as for flow data, writes a range of temperatures alone and
// charts eta0 against temperature; without the holds it says which are missing and writes
// nothing.
TEST(FitTool, FitsZeroShearViscositiesWithTheLawsShearThinningHeld) {
    TempDir dir;
    WriteBytes(dir / "ps.csv", std::string(testing::kPolystyreneZeroShearCsv));
    const ToolResult refused =
        RunTool(dir, {"ps.csv", "--law", "cross", "--shift", "wlf", "-o", "ps.toml"});
    EXPECT_EQ(refused.status, 2);
    EXPECT_EQ(refused.err, "quorvane-fit: ps.csv: zero-shear data determine only eta0 of the law "
                           "cross and the shift, not n and tau_star: give them with --hold n=... "
                           "--hold tau_star=... (SI units)\n");
    EXPECT_EQ(FilesIn(dir), std::vector<std::string>{"ps.csv"});

    const ToolResult run =
        RunTool(dir, {"ps.csv", "--law", "cross", "--shift", "wlf", "--hold", "n=0.252", "--hold",
                      "tau_star=30800", "-o", "ps.toml", "--plot", "ps.svg"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_THAT(run.out, StartsWith("Fitted the law cross with the shift wlf to ps.csv: 9 points "
                                    "at 102, 106, 112.3, 120.9, 138.4, 155.7, 170, 180, 193.6 "
                                    "degC, zero-shear viscosity against temperature.\n"));
    EXPECT_THAT(run.out, HasSubstr("\nn          0.252        held as asked\n"));
    EXPECT_THAT(run.out, HasSubstr("RMS relative error "));
    const std::string written = ReadBytes(dir / "ps.toml");
    EXPECT_THAT(written, HasSubstr("[range]  # where the material holds, in these units whatever "
                                   "the file's\ntemperature_min = 102  # lowest temperature, "
                                   "degC\ntemperature_max = 193.6  # highest temperature, degC"));
    EXPECT_THAT(written, ::testing::Not(HasSubstr("shear_rate_m")));
    const MaterialData material = ReadMaterialFile(dir / "ps.toml");
    EXPECT_EQ(material.lawValues[1], 0.252);
    const std::string svg = ReadBytes(dir / "ps.svg");
    EXPECT_THAT(svg, HasSubstr("temperature (degC)"));
    EXPECT_THAT(svg, HasSubstr("zero-shear viscosity (Pa.s)"));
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
        // An empty value (an unset shell variable) used to stand for the default: --t-ref ''
        // fitted at 0 degC, --plot '' drew nothing, -o '' failed only after the whole fit.
        {"an empty reference temperature", fine, with({"data.csv", "--t-ref", ""}),
         "quorvane-fit: --t-ref needs a value\nRun with --help for the options.\n"},
        {"an empty reference temperature after =", fine, with({"data.csv", "--t-ref="}),
         "quorvane-fit: --t-ref needs a value\nRun with --help for the options.\n"},
        {"an empty plot",
         fine,
         {"data.csv", "--law", "cross", "--shift", "wlf", "-o", "m.toml", "--plot", ""},
         "quorvane-fit: --plot needs a value\nRun with --help for the options.\n"},
        {"an empty material file",
         fine,
         {"data.csv", "--law", "cross", "--shift", "wlf", "-o", ""},
         "quorvane-fit: --output needs a value\nRun with --help for the options.\n"},
        {"an empty law",
         fine,
         {"data.csv", "--law", "", "--shift", "wlf", "-o", "m.toml"},
         "quorvane-fit: --law needs a value\nRun with --help for the options.\n"},
        {"an empty shift",
         fine,
         {"data.csv", "--law", "cross", "--shift=", "-o", "m.toml"},
         "quorvane-fit: --shift needs a value\nRun with --help for the options.\n"},
        {"an empty name", fine, with({"data.csv", "--name", ""}),
         "quorvane-fit: --name needs a value\nRun with --help for the options.\n"},
        {"an empty cap on iterations", fine, with({"data.csv", "--max-iterations", ""}),
         "quorvane-fit: --max-iterations needs a value\nRun with --help for the options.\n"},
        {"an empty data file name", fine, with({""}),
         "quorvane-fit: the measurement file needs a value\nRun with --help for the options.\n"},
        {"a hold without a value", fine, with({"data.csv", "--hold", "n"}),
         "quorvane-fit: --hold needs NAME=VALUE with a number, not n\n"},
        {"a hold of a coefficient the model lacks", fine, with({"data.csv", "--hold", "a=0.5"}),
         "quorvane-fit: cannot hold a: the law cross with the shift wlf has no coefficient a "
         "(its coefficients: eta0, n, tau_star, c1, c2, t_ref)\n"},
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

// Cross with WLF, 10 % scatter and one point (line 20) 2.4 times too high: no start converged
// within 200 iterations ("did not converge from any of its 18 starting points", status 4).
constexpr const char* kOneOutlier =
    "temperature,shear_rate,viscosity\n"
    "190,10,3278.79\n190,21.5443,1985.94\n190,46.4159,1231.05\n190,100,797.572\n"
    "190,215.443,511.734\n190,464.159,291.086\n190,1000,162.116\n190,2154.43,94.5505\n"
    "190,4641.59,54.3931\n190,10000,30.0068\n"
    "210,10,1352.46\n210,21.5443,1030.09\n210,46.4159,773.326\n210,100,503.944\n"
    "210,215.443,258.628\n210,464.159,216.227\n210,1000,108.548\n210,2154.43,59.3724\n"
    "210,4641.59,98.3856\n210,10000,24.9823\n"
    "230,10,813.278\n230,21.5443,510.815\n230,46.4159,410.013\n230,100,327.083\n"
    "230,215.443,185.008\n230,464.159,145.457\n230,1000,82.3178\n230,2154.43,45.3628\n"
    "230,4641.59,28.3939\n230,10000,16.8511\n";

TEST(FitTool, OneOutlierConvergesGivenMoreIterationsAndIsNamed) {
    TempDir dir;
    WriteBytes(dir / "data.csv", kOneOutlier);
    const ToolResult run =
        RunTool(dir, {"data.csv", "--law", "cross", "--shift", "wlf", "-o", "m.toml"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_THAT(run.out, HasSubstr("No starting point converged within 200 iterations; the one "
                                   "that came lowest did, after "));
    EXPECT_THAT(run.out, HasSubstr("Line 20 (210 degC, 4641.59 1/s, 98.3856 Pa.s) lies 2.3 times "
                                   "above the fitted curve"));
    EXPECT_THAT(run.out, HasSubstr("RMS relative error 14.3 % over 30 points"));
    EXPECT_THAT(run.out, ::testing::Not(HasSubstr("\nLine 1"))); // only the one named
    // WLF tends to Arrhenius here (c1 and c2 without bound, their ratio kept): c1, fitted
    // directly, and c2, fitted by its logarithm, move together; c1 used to be named alone.
    EXPECT_THAT(run.out, HasSubstr("The data do not determine the coefficients independently (c1 "
                                   "and c2 can move together without changing the fit)"));
}

TEST(FitTool, Status4WhenTheFitDoesNotConvergeAndNothingIsWritten) {
    TempDir dir;
    WriteBytes(dir / "data.csv", kOneOutlier);
    const ToolResult run = RunTool(dir, {"data.csv", "--law", "cross", "--shift", "wlf", "-o",
                                         "m.toml", "--max-iterations", "1"});
    EXPECT_EQ(run.status, 4);
    EXPECT_EQ(run.err, "quorvane-fit: data.csv: the fit did not converge within 1 iteration "
                       "from any of its 18 starting points, nor within 20 iterations more from "
                       "the best of them\n");
    EXPECT_EQ(FilesIn(dir), std::vector<std::string>{"data.csv"});
}

// A fit far from every point is printed but not written: it describes no material.
TEST(FitTool, Status4ForAFitThatMissesTheDataAbsurdlyUnlessForced) {
    std::string data = "temperature,shear_rate,viscosity\n";
    for (int i = 1; i <= 8; ++i)
        data += "200," + std::to_string(i) + (i % 2 == 0 ? ",10\n" : ",1000\n");
    TempDir dir;
    WriteBytes(dir / "data.csv", data);
    const std::vector<std::string> args = {"data.csv", "--law", "power-law", "--shift",
                                           "none",     "-o",    "m.toml"};
    const ToolResult refused = RunTool(dir, args);
    EXPECT_EQ(refused.status, 4);
    EXPECT_THAT(refused.err, StartsWith("quorvane-fit: data.csv: the fitted curves miss the "
                                        "measurements by "));
    EXPECT_THAT(refused.err, HasSubstr(" % (RMS), more than 100 %: no material is written"));
    EXPECT_THAT(refused.out, HasSubstr("RMS relative error "));
    EXPECT_EQ(FilesIn(dir), std::vector<std::string>{"data.csv"});

    std::vector<std::string> forced = args;
    forced.push_back("--force");
    const ToolResult written = RunTool(dir, forced);
    EXPECT_EQ(written.status, 0) << written.err;
    EXPECT_NO_THROW(ReadMaterialFile(dir / "m.toml"));
}

// Output that does not reach stdout is a failed write (status 3), said on stderr; a closed pipe
// used to end the tool by SIGPIPE (status 141) before the material was written.
TEST(FitTool, Status3WhenStdoutCannotBeWrittenTheMaterialWrittenAsAsked) {
    for (const Stdout to : {Stdout::Full, Stdout::ClosedPipe}) {
        TempDir dir;
        WriteBytes(dir / "data.csv", testing::ToCsv(testing::Synthesize(CrossWlfPlan())));
        const ToolResult run =
            RunTool(dir, {"data.csv", "--law", "cross", "--shift", "wlf", "-o", "m.toml"}, to);
        EXPECT_EQ(run.status, 3) << static_cast<int>(to);
        EXPECT_EQ(run.err, "quorvane-fit: the standard output could not be written\n")
            << static_cast<int>(to);
        EXPECT_NO_THROW(ReadMaterialFile(dir / "m.toml"));
    }
    TempDir dir;
    EXPECT_EQ(RunTool(dir, {"--help"}, Stdout::ClosedPipe).status, 3);
    EXPECT_EQ(RunTool(dir, {"--version"}, Stdout::Full).status, 3);
}

TEST(FitTool, AnswersHelpAndVersionWithoutDataAndWritesNothing) {
    TempDir dir;
    const ToolResult version = RunTool(dir, {"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_THAT(version.out, ::testing::MatchesRegex("quorvane-fit \\(Quorvane\\) [0-9.]+\n"));
    const ToolResult help = RunTool(dir, {"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_THAT(help.out, StartsWith("Usage: quorvane-fit DATA.csv --law LAW"));
    EXPECT_THAT(help.out, HasSubstr("\nFits a material to rheometer measurements"));
    EXPECT_THAT(help.out, HasSubstr("Exit status: 0 written"));
    EXPECT_EQ(LinesWiderThan(help.out, 80), std::vector<std::string>{});
    const struct {
        const char* option;
        const char* group;
    } groups[] = {{"--law", "Material"},  {"--shift", "Material"}, {"--t-ref", "Material"},
                  {"--output", "Output"}, {"--plot", "Output"},    {"--help", "General"}};
    for (const auto& row : groups)
        EXPECT_EQ(GroupOfOption(help.out, row.option), row.group) << row.option;
    EXPECT_EQ(FilesIn(dir), std::vector<std::string>{});
}

} // namespace
} // namespace quorvane
