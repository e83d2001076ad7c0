// The built executable's engineering answers, run from a shell as scripts run it: the JSON of
// a case and of a study, the goal seek and the grid check.

#include "cli/batch/GoalSeekCase.h"
#include "core/DerivedResults.h"
#include "core/GridCheck.h"
#include "core/InputFields.h"
#include "core/ResultReader.h"
#include "core/RunSequence.h"
#include "core/StudyReport.h"
#include "core/base/Csv.h"
#include "core/base/NumberText.h"
#include "support/TempDir.h"
#include "tests/support/BatchTool.h"
#include "tests/support/CaseNames.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace quorvane::batch {
namespace {

using nlohmann::json;
using quorvane::testing::CountLines;
using quorvane::testing::ReadBytes;
using quorvane::testing::RunTool;
using quorvane::testing::TempDir;
using quorvane::testing::ToolResult;
using quorvane::testing::WriteBytes;

// Every line of a JSON Lines text, each parsed; a line that does not parse fails the test.
std::vector<json> JsonLinesOf(const std::string& text) {
    std::vector<json> objects;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        try {
            objects.push_back(json::parse(line));
        } catch (const json::parse_error& error) {
            ADD_FAILURE() << "not JSON: " << line << "\n" << error.what();
        }
    }
    return objects;
}

// The record of `texts` with `changes` applied (option name, text), converted.
CalculationInputs InputsWith(const std::map<std::string, std::string>& changes,
                             FieldTexts* changed = nullptr) {
    FieldTexts texts = DefaultFieldTexts('.');
    for (const auto& [option, text] : changes)
        texts[static_cast<std::size_t>(*FieldFromOptionName(option))] = text;
    CalculationInputs inputs;
    EXPECT_TRUE(ReadCalculationInputs(texts, '.', inputs));
    if (changed)
        *changed = texts;
    return inputs;
}

// The derived results of the run of `changes` made here, with its file in `dir`.
DerivedResults DirectRun(const TempDir& dir, std::map<std::string, std::string> changes) {
    changes["output"] = dir / ".direct.txt";
    FieldTexts texts;
    InputsWith(changes, &texts);
    CalculationInputs inputs;
    const RunOutcome run = RunFromTexts(texts, '.', inputs);
    EXPECT_EQ(run.status, RunStatus::Finished) << run.message;
    std::filesystem::remove(dir / ".direct.txt");
    return ComputeDerivedResults(inputs, *run.table, run.flow, run.averageTemperature);
}

void ExpectResults(const json& results, const DerivedResults& expected, const std::string& what) {
    ASSERT_EQ(results.size(), kDerivedQuantities.size()) << what;
    for (const DerivedQuantity& quantity : kDerivedQuantities) {
        const json& value = results[std::string(quantity.name)];
        ASSERT_TRUE(value.is_number()) << what << ": " << quantity.name;
        EXPECT_EQ(value.get<double>(), *(expected.*quantity.member))
            << what << ": " << quantity.name;
    }
}

TEST(JsonOutput, SingleCaseOnStdoutLeavesItPureJson) {
    TempDir dir;
    const ToolResult run =
        RunTool(dir, {"--flow-rate", "82.48248248248248", "--layers", "$14", "--json", "-"});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<json> objects = JsonLinesOf(run.out);
    ASSERT_EQ(objects.size(), 1u);
    EXPECT_EQ(CountLines(run.out), 1);
    // The line normally on stdout went to stderr, followed by the run's note.
    EXPECT_EQ(run.err.find("result.txt: 51 stations, inlet pressure "), 0u) << run.err;
    EXPECT_EQ(CountLines(run.err), 2);
    EXPECT_NE(run.err.find("\nresult.txt: note: wall test scaled by the largest velocity"),
              std::string::npos)
        << run.err;

    const json& object = objects[0];
    EXPECT_EQ(object["row"], 1);
    EXPECT_EQ(object["output"], "result.txt");
    EXPECT_EQ(object["status"], "finished");
    EXPECT_EQ(object["stations"], 51);
    EXPECT_TRUE(object["material"].is_null());
    EXPECT_EQ(object["inputs"]["flow-rate"].get<double>(), 82.48248248248248);
    EXPECT_EQ(object["inputs"]["layers"].get<int>(), 20); // written $14 (hexadecimal)
    EXPECT_EQ(object["inputs"]["initial-temperature"].get<double>(), 285.0);
    ExpectResults(object["results"], DirectRun(dir, {{"flow-rate", "82.48248248248248"}}),
                  "single case");
    // At this flow rate the middle velocity of the first station comes out exactly zero.
    EXPECT_EQ(object["notes"], json::parse(R"([{"severity": "info", "station": 1,
        "text": "wall test scaled by the largest velocity where the middle velocity was exactly zero, at station 1"}])"));
}

TEST(JsonOutput, StudyWritesALinePerCaseInRowOrderBesideTheSummary) {
    TempDir dir;
    WriteBytes(dir / "cases.csv", "flow-rate,slit-height,output\n"
                                  "90,50,a.txt\n"
                                  "95,5O,b.txt\n"
                                  "110,40,c.txt\n"
                                  "100,50,folder.txt\n");
    std::filesystem::create_directory(dir / "folder.txt"); // no file can be written there
    const ToolResult run = RunTool(dir, {"--cases", "cases.csv", "-j", "2", "--json", "study.jsonl",
                                         "--summary", "study.csv"});
    EXPECT_EQ(run.status, 3) << run.err;
    EXPECT_EQ(CountLines(run.out), 2); // the lines stay on stdout with the JSON in a file
    const std::vector<json> objects = JsonLinesOf(ReadBytes(dir / "study.jsonl"));
    ASSERT_EQ(objects.size(), 4u);
    const auto summary = ParseCsv(ReadBytes(dir / "study.csv"));
    ASSERT_EQ(summary.size(), 5u);
    const std::vector<std::string>& header = summary[0].fields;

    const std::vector<std::string> statuses = {"finished", "rejected", "finished",
                                               "file-not-created"};
    for (std::size_t k = 0; k < 4; ++k) {
        const json& object = objects[k];
        EXPECT_EQ(object["row"], k + 1);
        EXPECT_EQ(object["status"], statuses[k]) << k;
        EXPECT_EQ(object["output"], summary[k + 1].fields[1]);
        EXPECT_EQ(object["message"], summary[k + 1].fields[3]);
        // The summary's row and the JSON line hold the same values.
        for (std::size_t column = 4; column < header.size(); ++column) {
            const std::string& name = header[column];
            const std::string& cell = summary[k + 1].fields[column];
            const json* value = nullptr;
            if (object["inputs"].contains(name))
                value = &object["inputs"][name];
            else if (object["results"].contains(name))
                value = &object["results"][name];
            if (!value)
                continue; // material, run time
            if (cell.empty())
                EXPECT_TRUE(value->is_null()) << k << " " << name;
            else if (value->is_number())
                EXPECT_EQ(value->get<double>(), std::strtod(cell.c_str(), nullptr))
                    << k << " " << name;
            else
                EXPECT_EQ(*value, cell) << k << " " << name;
        }
    }
    EXPECT_EQ(objects[1]["inputs"]["slit-height"], "5O"); // not a number: the text as given
    EXPECT_EQ(objects[1]["inputs"]["flow-rate"].get<double>(), 95.0);
    ExpectResults(objects[2]["results"],
                  DirectRun(dir, {{"flow-rate", "110"}, {"slit-height", "40"}}), "row 3");
    EXPECT_TRUE(objects[3]["results"]["inlet_pressure_kgf_cm2"].is_null());
}

TEST(JsonOutput, SweepOnStdoutPrintsItsLinesOnStderr) {
    TempDir dir;
    const ToolResult run =
        RunTool(dir, {"--sweep", "flow-rate=80:120:5", "-o", "s.txt", "--json", "-", "-j", "2"});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<json> objects = JsonLinesOf(run.out);
    ASSERT_EQ(objects.size(), 5u);
    for (std::size_t k = 0; k < 5; ++k) {
        EXPECT_EQ(objects[k]["inputs"]["flow-rate"].get<double>(), 80.0 + 10.0 * double(k));
        EXPECT_EQ(objects[k]["output"], "s_00" + std::to_string(k + 1) + ".txt");
    }
    EXPECT_EQ(CountLines(run.err), 5);
    EXPECT_EQ(run.err.find("s_001.txt: 51 stations"), 0u) << run.err;
}

TEST(JsonOutput, FileThatClashesOrCannotBeCreatedStopsBeforeAnyCase) {
    const struct {
        std::vector<std::string> args;
        int status;
        std::string message;
    } table[] = {
        {{"-o", "a.txt", "--json", "./a.txt"},
         2,
         "quorvane-batch: the result file a.txt is the JSON file ./a.txt\n"},
        {{"--summary", "s.csv", "--json", "s.csv"},
         2,
         "quorvane-batch: the JSON file s.csv is the summary file s.csv\n"},
        {{"--sweep", "flow-rate=80:90:2", "-o", "r.txt", "--json", "r_002.txt"},
         2,
         "quorvane-batch: row 2 writes its result to the JSON file r_002.txt\n"},
        {{"--json", "missing/out.jsonl"},
         3,
         "quorvane-batch: cannot write the JSON file missing/out.jsonl: No such file or "
         "directory\n"},
        {{"--json", ""},
         2,
         "quorvane-batch: --json needs a value\nRun with --help for the "
         "options.\n"},
    };
    for (const auto& row : table) {
        TempDir dir;
        const ToolResult run = RunTool(dir, row.args);
        EXPECT_EQ(run.status, row.status) << row.args.back();
        EXPECT_EQ(run.err, row.message);
        EXPECT_EQ(run.out, "");
        EXPECT_FALSE(std::filesystem::exists(dir / "a.txt"));
        EXPECT_FALSE(std::filesystem::exists(dir / "r_001.txt"));
        EXPECT_FALSE(std::filesystem::exists(dir / "result.txt"));
    }
}

TEST(GoalSeekTool, FoundFlowRateRunForwardGivesThePressureAsked) {
    TempDir dir;
    const ToolResult run =
        RunTool(dir, {"--solve-for", "flow-rate", "--target", "inlet_pressure_kgf_cm2=80", "-o",
                      "goal.txt", "--json", "-"});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<json> objects = JsonLinesOf(run.out);
    ASSERT_EQ(objects.size(), 1u);
    const json& object = objects[0];
    const json& seek = object["goal_seek"];
    EXPECT_EQ(seek["solve_for"], "flow-rate");
    EXPECT_EQ(seek["target"], "inlet_pressure_kgf_cm2");
    EXPECT_EQ(seek["target_value"].get<double>(), 80.0);
    EXPECT_EQ(seek["found"], true);
    const double value = seek["value"].get<double>();
    const double reached = seek["reached"].get<double>();
    EXPECT_NEAR(reached, 80.0, 80e-6);
    EXPECT_EQ(seek["runs"].get<std::size_t>(), seek["steps"].size());
    EXPECT_EQ(seek["steps"].back()["input"].get<double>(), value);
    EXPECT_EQ(seek["steps"][0]["input"].get<double>(), 103.0); // from the value given
    EXPECT_EQ(object["solver_settings"], "precise");
    EXPECT_EQ(object["inputs"]["flow-rate"].get<double>(), value);
    EXPECT_EQ(object["results"]["inlet_pressure_kgf_cm2"].get<double>(), reached);

    // Run forward here with the same settings, the flow rate found gives the pressure reached
    // and every other result the JSON holds.
    const CalculationInputs inputs = InputsWith({{"flow-rate", FormatShortest(value, '.')}});
    ASSERT_EQ(inputs.FlowRate, value);
    const DerivedResults forward = RunAndDerive(inputs, PreciseSolverSettings());
    EXPECT_EQ(*forward.inletPressureKgfCm2, reached);
    ExpectResults(object["results"], forward, "goal seek");
    // With the default settings a run of the same inputs is some 0.1 % off, as the note says.
    const DerivedResults plain = RunAndDerive(inputs, SolverSettings{});
    EXPECT_NEAR(*plain.inletPressureKgfCm2, 80.0, 0.003 * 80.0);
    EXPECT_GT(std::fabs(*plain.inletPressureKgfCm2 - 80.0), 10 * 80e-6);

    // The file is the solution's, written with the same settings.
    EXPECT_NEAR(ReadResultFile(dir / "goal.txt").stations.front().pressure, reached, 0.00005);
    EXPECT_EQ(run.err, "goal.txt: 51 stations, inlet pressure 80.0000 kgf/cm2, outlet average "
                       "temperature " +
                           FormatFixed(*forward.outletAverageTemperature, 18, 3, '.') +
                           " degC\nflow-rate = " + FormatShortest(value, '.') +
                           " cm3/s gives inlet_pressure_kgf_cm2 = " + FormatShortest(reached, '.') +
                           " (target 80), found in " + std::to_string(seek["runs"].get<int>()) +
                           " runs\n" + std::string(kPreciseSettingsNote) + "\n");
}

struct GoalFailureCase {
    const char* name;
    std::vector<std::string> args;
    int status;
    std::string message; // the start of stderr
};

void PrintTo(const GoalFailureCase& c, std::ostream* os) {
    *os << c.name;
}

class GoalFailureTest : public ::testing::TestWithParam<GoalFailureCase> {};

TEST_P(GoalFailureTest, ExitsWithItsStatusAndMessageAndWritesNoFile) {
    TempDir dir;
    const GoalFailureCase& c = GetParam();
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"-o", "goal.txt", "--summary", "s.csv"});
    const ToolResult run = RunTool(dir, args);
    EXPECT_EQ(run.status, c.status) << run.err;
    EXPECT_EQ(run.err.substr(0, c.message.size()), c.message) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_FALSE(std::filesystem::exists(dir / "goal.txt"));
}

INSTANTIATE_TEST_SUITE_P(
    Requests, GoalFailureTest,
    ::testing::Values(
        GoalFailureCase{"NotReachedInTheRangeGiven",
                        {"--solve-for", "flow-rate", "--target", "inlet_pressure_kgf_cm2=500",
                         "--between", "50:150"},
                        4,
                        "quorvane-batch: inlet_pressure_kgf_cm2 = 500 is not reached for "
                        "flow-rate between 50 and 150: the runs there give 6"},
        GoalFailureCase{"RunFaultsDuringTheSearch",
                        {"--solve-for", "shift-bb", "--target", "inlet_pressure_kgf_cm2=50",
                         "--between", "-18.58:800"},
                        4,
                        "quorvane-batch: the run at shift-bb = 800 failed: Floating point "
                        "overflow while setting up the march\n"},
        GoalFailureCase{"RangeLeavesTheLawsRange",
                        {"--solve-for", "sutterby-a", "--target", "inlet_pressure_kgf_cm2=50",
                         "--between", "0.42:2"},
                        2,
                        "quorvane-batch: the range to search ends at sutterby-a = 2, which is not "
                        "a valid input: the law's sutterby-a must lie in [0, 1)\n"},
        GoalFailureCase{"UnknownOption",
                        {"--solve-for", "flowrate", "--target", "inlet_pressure_kgf_cm2=80"},
                        2,
                        "quorvane-batch: --solve-for flowrate: no such input option; one of "},
        GoalFailureCase{"UnknownTarget",
                        {"--solve-for", "flow-rate", "--target", "pressure=80"},
                        2,
                        "quorvane-batch: --target pressure=80: no result \"pressure\"; one of "},
        GoalFailureCase{"NoTarget",
                        {"--solve-for", "flow-rate"},
                        2,
                        "quorvane-batch: --solve-for needs --target NAME=VALUE\n"},
        GoalFailureCase{"RangeWithoutSearch",
                        {"--between", "1:2"},
                        2,
                        "quorvane-batch: --between needs --solve-for OPTION\n"},
        GoalFailureCase{"Study",
                        {"--solve-for", "flow-rate", "--target", "inlet_pressure_kgf_cm2=80",
                         "--sweep", "slit-opening=0.3:0.34:3"},
                        2,
                        "quorvane-batch: --solve-for runs a single case, not a study (--cases, "
                        "--sweep or --vary)\n"},
        GoalFailureCase{
            "WithGridCheck",
            {"--solve-for", "flow-rate", "--target", "inlet_pressure_kgf_cm2=80", "--grid-check"},
            2,
            "quorvane-batch: --solve-for and --grid-check run apart"},
        GoalFailureCase{
            "CaseRejected",
            {"--solve-for", "flow-rate", "--target", "inlet_pressure_kgf_cm2=80", "--density", "0"},
            2,
            "Value of Density is not correct (density: 0; must be > 0)\n"}),
    testing::CaseName());

// The search's answer is not lost when its file cannot be written.
TEST(GoalSeekTool, AnswerIsPrintedWhenTheFileCannotBeWritten) {
    TempDir dir;
    const ToolResult run =
        RunTool(dir, {"--solve-for", "wall-temperature-1", "--target",
                      "outlet_average_temperature_c=287", "-o", "missing/goal.txt"});
    EXPECT_EQ(run.status, 3);
    EXPECT_EQ(run.err, "File can not open! (missing/goal.txt: No such file or directory)\n");
    EXPECT_EQ(run.out.find("wall-temperature-1 = "), 0u) << run.out;
    EXPECT_NE(run.out.find(" degC gives outlet_average_temperature_c = 287"), std::string::npos)
        << run.out;
}

TEST(GridCheckTool, PrintsGridsErrorsAndOrdersAndKeepsThemInTheJson) {
    TempDir dir;
    const ToolResult run = RunTool(dir, {"--grid-check", "--json", "g.jsonl"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    std::istringstream lines(run.out);
    std::vector<std::string> printed;
    for (std::string line; std::getline(lines, line);)
        printed.push_back(line);
    // Two lines for each derived result, and one warning: the default run's wall 1 heat flow
    // lies 9 % from the extrapolated value (about 192 W), its energy imbalance 2.4 % of the
    // dissipation from the extrapolated one.
    ASSERT_EQ(printed.size(), 4u + 2 * kDerivedQuantities.size() + 1) << run.out;
    EXPECT_EQ(printed.back().find("Warning: A default run at this grid lies more than 2 % from "
                                  "the extrapolated values: wall_1_heat_flow_w 209.907 against "
                                  "192.137 (9.2 %), energy_imbalance_w "),
              0u)
        << printed.back();
    EXPECT_EQ(printed[0].find("result.txt: 51 stations, inlet pressure 113.8981 kgf/cm2"), 0u);
    EXPECT_EQ(printed[1].find("Grid check: 5 runs with solver tolerances a million times "
                              "tighter than a default run"),
              0u);
    EXPECT_EQ(printed[2], "  layers across the gap: 20 (given), 40, 80");
    EXPECT_EQ(printed[3], "  height divisions: 50 (given), 100, 200");
    EXPECT_EQ(printed[4].find("  inlet_pressure_kgf_cm2: 113.778 at the grid given (default run "
                              "113.898), extrapolated "),
              0u)
        << printed[4];
    EXPECT_EQ(printed[5].find("    estimated error "), 0u);
    EXPECT_NE(printed[5].find(" (order 2.00), along the height "), std::string::npos) << printed[5];

    // The file is the case's own, and the JSON holds the estimates of the check made here.
    EXPECT_EQ(ReadResultFile(dir / "result.txt").stationCount(), 51);
    const std::vector<json> objects = JsonLinesOf(ReadBytes(dir / "g.jsonl"));
    ASSERT_EQ(objects.size(), 1u);
    const GridCheckResult check = CheckGrid(InputsWith({}));
    for (const GridEstimate& e : check.estimates) {
        const std::string name(e.name);
        EXPECT_EQ(objects[0]["grid_error"][name].get<double>(), e.error) << name;
        EXPECT_EQ(objects[0]["extrapolated"][name].get<double>(), e.extrapolated) << name;
    }
    EXPECT_EQ(objects[0]["grid_error"].size(), kDerivedQuantities.size());
    EXPECT_EQ(objects[0]["solver_settings"], "default");
    ExpectResults(objects[0]["results"], DirectRun(dir, {}), "grid check");
}

TEST(GridCheckTool, WarnsOfACoarseGridInPlainWords) {
    TempDir dir;
    const ToolResult run =
        RunTool(dir, {"--grid-check", "--layers", "4", "--height-divisions", "10", "--json", "-"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("\nWarning: The grid may be too coarse: the pressure drop's estimated "
                           "discretisation error, 3.8"),
              std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("\nWarning: The grid may be too coarse: the temperature rise's "
                           "estimated discretisation error, -0.2"),
              std::string::npos)
        << run.err;
    const std::vector<json> objects = JsonLinesOf(run.out);
    ASSERT_EQ(objects.size(), 1u);
    EXPECT_EQ(objects[0]["grid_check"]["warnings"].size(), 3u);
    EXPECT_NE(run.err.find("\nWarning: A default run at this grid lies more than 2 % from the "
                           "extrapolated values: inlet_pressure_kgf_cm2 "),
              std::string::npos)
        << run.err;
    EXPECT_EQ(objects[0]["grid_check"]["layers"], json::parse("[4, 8, 16]"));
    // Four layers are far from converged: the extrapolation moves the pressure by some 3 %.
    const double pressure = objects[0]["results"]["inlet_pressure_kgf_cm2"].get<double>();
    const double extrapolated = objects[0]["extrapolated"]["inlet_pressure_kgf_cm2"].get<double>();
    EXPECT_NEAR(extrapolated, 113.6, 0.1);
    EXPECT_GT(pressure - extrapolated, 0.02 * pressure);

    EXPECT_EQ(RunTool(dir, {"--grid-check", "--sweep", "layers=4:8:2"}).status, 2);
    EXPECT_EQ(RunTool(dir, {"--grid-check", "--resume"}).status, 2);
}

} // namespace
} // namespace quorvane::batch
