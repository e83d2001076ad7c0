// The batch tool's goal seek: the options read into a search, the search run from a case, the
// solution's result file, and what is printed and kept in the JSON.

#include "cli/batch/GoalSeekCase.h"
#include "cli/batch/CaseEnding.h"

#include "core/InputFields.h"
#include "core/ResultReader.h"
#include "core/StudyRunner.h"
#include "support/TempDir.h"
#include "tests/support/CaseNames.h"
#include "tests/support/GoalSeekRequests.h"
#include "tests/support/StudyCases.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <optional>
#include <string>

namespace quorvane::batch {
namespace {

using quorvane::testing::CaseWritingTo;
using quorvane::testing::Request;
using quorvane::testing::TempDir;

TEST(ParseGoalSeek, ReadsTheInputTheTargetAndTheRange) {
    const GoalSeekRequest plain =
        ParseGoalSeek("flow-rate", "inlet_pressure_kgf_cm2=80", std::nullopt, '.');
    EXPECT_EQ(plain.input, Field::FlowRate);
    EXPECT_EQ(plain.target, FindDerivedQuantity("inlet_pressure_kgf_cm2"));
    EXPECT_EQ(plain.targetValue, 80.0);
    EXPECT_FALSE(plain.between.has_value());
    EXPECT_EQ(plain.relativeTolerance, 1e-6);

    // Numbers follow the decimal separator, as the field options do.
    const GoalSeekRequest comma = ParseGoalSeek(
        "slit-opening", "outlet_average_temperature_c=286,5", std::string("0,28:0,36"), ',');
    EXPECT_EQ(comma.input, Field::SlitOpening);
    EXPECT_EQ(comma.targetValue, 286.5);
    ASSERT_TRUE(comma.between.has_value());
    EXPECT_EQ(comma.between->first, 0.28);
    EXPECT_EQ(comma.between->second, 0.36);
}

struct BadGoalCase {
    const char* name;
    std::string solveFor;
    std::string target;
    std::optional<std::string> between;
    std::string message;
};

void PrintTo(const BadGoalCase& c, std::ostream* os) {
    *os << c.name;
}

class BadGoalTest : public ::testing::TestWithParam<BadGoalCase> {};

TEST_P(BadGoalTest, IsRefusedNamingTheOptionAndWhatIsWrong) {
    const BadGoalCase& c = GetParam();
    try {
        ParseGoalSeek(c.solveFor, c.target, c.between, '.');
        FAIL() << "accepted";
    } catch (const GoalSeekError& error) {
        EXPECT_EQ(error.kind(), GoalSeekError::Kind::BadRequest);
        const std::string message = error.what();
        EXPECT_EQ(message.substr(0, c.message.size()), c.message);
    }
}

const std::string kSought = "; one of slit-width, slit-opening, slit-height, flow-rate, eta0, "
                            "sutterby-a, sutterby-b, shift-aa, shift-bb, density, specific-heat, "
                            "conductivity, wall-temperature-1, wall-temperature-2, "
                            "initial-temperature";

INSTANTIATE_TEST_SUITE_P(
    Requests, BadGoalTest,
    ::testing::Values(
        BadGoalCase{"UnknownOption", "flowrate", "inlet_pressure_kgf_cm2=80", std::nullopt,
                    "--solve-for flowrate: no such input option" + kSought},
        BadGoalCase{"Count", "layers", "inlet_pressure_kgf_cm2=80", std::nullopt,
                    "--solve-for layers: not a numeric input that can vary continuously" + kSought},
        BadGoalCase{"ResultFile", "output", "inlet_pressure_kgf_cm2=80", std::nullopt,
                    "--solve-for output: not a numeric input"},
        BadGoalCase{"UnknownTarget", "flow-rate", "inlet_pressure=80", std::nullopt,
                    "--target inlet_pressure=80: no result \"inlet_pressure\"; one of "
                    "inlet_pressure_kgf_cm2, inlet_pressure_mpa, outlet_average_temperature_c, "},
        BadGoalCase{"OldColumnName", "flow-rate", "outlet_average_temperature_degC=287",
                    std::nullopt,
                    "--target outlet_average_temperature_degC=287: no result "
                    "\"outlet_average_temperature_degC\""},
        BadGoalCase{"NoValue", "flow-rate", "inlet_pressure_kgf_cm2", std::nullopt,
                    "--target inlet_pressure_kgf_cm2: expected NAME=VALUE"},
        BadGoalCase{"ValueNotANumber", "flow-rate", "inlet_pressure_kgf_cm2=8O", std::nullopt,
                    "--target inlet_pressure_kgf_cm2=8O: VALUE must be a number written with "
                    "\".\" as the decimal separator"},
        BadGoalCase{"RangeOfOneEnd", "flow-rate", "inlet_pressure_kgf_cm2=80", "50",
                    "--between 50: expected LO:HI"},
        BadGoalCase{"RangeOfThreeEnds", "flow-rate", "inlet_pressure_kgf_cm2=80", "1:2:3",
                    "--between 1:2:3: expected LO:HI"},
        BadGoalCase{"RangeNotNumbers", "flow-rate", "inlet_pressure_kgf_cm2=80", "a:150",
                    "--between a:150: LO and HI must be numbers"},
        BadGoalCase{"RangeOfNoWidth", "flow-rate", "inlet_pressure_kgf_cm2=80", "90:90",
                    "--between 90:90: LO and HI must differ"}),
    testing::CaseName());

// A coarse grid keeps the many runs of a search quick.
StudyCase QuickCase(const TempDir& dir, const std::string& name) {
    StudyCase study = CaseWritingTo(1, dir / name);
    study.texts[static_cast<std::size_t>(Field::HeightDivisionCount)] = "20";
    return study;
}

// The file is written with the settings of the search, so it shows the result reached.
TEST(SolveCase, SolutionsFileAndReportHoldTheResultReached) {
    const struct {
        Field input;
        const char* target;
        double value;
    } table[] = {
        {Field::FlowRate, "inlet_pressure_kgf_cm2", 80.0},
        {Field::WallTemperature1, "outlet_average_temperature_c", 287.0},
    };
    for (const auto& row : table) {
        TempDir dir;
        const GoalSeekRequest request = Request(row.input, row.target, row.value);
        const GoalSeekCase solved = SolveCase(QuickCase(dir, "goal.txt"), request, '.');
        ASSERT_TRUE(solved.found.has_value()) << solved.report.message;
        const GoalSeekResult& found = *solved.found;
        EXPECT_FALSE(solved.failure.has_value());
        EXPECT_NEAR(found.reached, row.value, 1e-6 * row.value) << row.target;

        const CaseReport& report = solved.report;
        EXPECT_EQ(report.statusName, "finished");
        EXPECT_EQ(ExitStatusOf(report), 0);
        EXPECT_TRUE(report.preciseSettings);
        EXPECT_EQ(*(report.results.*request.target->member), found.reached) << row.target;
        EXPECT_EQ(*report.results.inletPressureKgfCm2, *found.results.inletPressureKgfCm2);
        EXPECT_EQ(std::get<double>(InputValueOf(report, InputFieldOf(row.input))), found.value);
        EXPECT_EQ(static_cast<int>(solved.steps.size()), found.runs);

        // Put back into a forward run with the same settings, the value gives the same result.
        CalculationInputs again = *CaseInputs(QuickCase(dir, "again.txt"), '.');
        again.*InputFieldOf(row.input).real = found.value;
        EXPECT_EQ(*(RunAndDerive(again, PreciseSolverSettings()).*request.target->member),
                  found.reached)
            << row.target;

        const ResultContents file = ReadResultFile(dir / "goal.txt");
        EXPECT_EQ(file.stationCount(), 21);
        if (row.input == Field::FlowRate) {
            EXPECT_NEAR(file.stations.front().pressure, 80.0, 0.00005);
        } else {
            EXPECT_NEAR(file.averageTemperature, 287.0, 0.0005);
        }
    }
}

TEST(SolveCase, FailuresKeepTheCasesInputsAndWriteNoFile) {
    TempDir dir;
    GoalSeekRequest request = Request(Field::FlowRate, "inlet_pressure_kgf_cm2", 500.0);
    request.between = {{50.0, 150.0}};
    const GoalSeekCase missed = SolveCase(QuickCase(dir, "missed.txt"), request, '.');
    EXPECT_FALSE(missed.found.has_value());
    EXPECT_EQ(missed.failure, GoalSeekError::Kind::NotReached);
    EXPECT_EQ(missed.report.statusName, "not-reached");
    EXPECT_EQ(ExitStatusOf(missed.report), 4);
    EXPECT_EQ(missed.report.message.find("inlet_pressure_kgf_cm2 = 500 is not reached for "
                                         "flow-rate between 50 and 150: the runs there give "),
              0u)
        << missed.report.message;
    ASSERT_EQ(missed.steps.size(), 2u);
    EXPECT_EQ(missed.steps[0].input, 50.0);
    EXPECT_EQ(missed.steps[1].input, 150.0);
    EXPECT_EQ(std::get<double>(InputValueOf(missed.report, InputFieldOf(Field::FlowRate))), 103.0);
    EXPECT_FALSE(std::filesystem::exists(dir / "missed.txt"));

    // The case's own inputs rejected: the run's message, as without a search.
    StudyCase rejected = QuickCase(dir, "rejected.txt");
    rejected.texts[static_cast<std::size_t>(Field::Density)] = "0";
    const GoalSeekCase refused = SolveCase(rejected, request, '.');
    EXPECT_FALSE(refused.failure.has_value());
    EXPECT_EQ(refused.report.statusName, "rejected");
    EXPECT_EQ(ExitStatusOf(refused.report), 2);
    EXPECT_EQ(refused.report.message, "Value of Density is not correct (density: 0; must be > 0)");
    EXPECT_TRUE(refused.steps.empty());

    // A built-in law's coefficient does nothing for another material.
    StudyCase own = QuickCase(dir, "own.txt");
    MaterialData material;
    material.name = "PP";
    own.material = std::make_shared<const MaterialData>(material);
    const GoalSeekCase unused =
        SolveCase(own, Request(Field::SutterbyEta0, "inlet_pressure_kgf_cm2", 80.0), '.');
    EXPECT_EQ(unused.failure, GoalSeekError::Kind::BadRequest);
    EXPECT_EQ(ExitStatusOf(unused.report), 2);
    EXPECT_EQ(unused.report.message,
              "--solve-for eta0: the material \"PP\" does not use the built-in law's eta0");

    // Cancelled after the second run.
    CancelToken cancel;
    const GoalSeekCase cancelled = SolveCase(
        QuickCase(dir, "cancelled.txt"), Request(Field::FlowRate, "inlet_pressure_kgf_cm2", 80.0),
        '.', &cancel, [&](const JobProgress& step) {
            if (step.done == 2)
                cancel.cancel();
        });
    EXPECT_TRUE(cancelled.interrupted);
    EXPECT_FALSE(cancelled.failure);
    EXPECT_EQ(cancelled.report.statusName, "interrupted");
    EXPECT_EQ(cancelled.report.message, "the search was cancelled");
    EXPECT_EQ(cancelled.steps.size(), 2u);
    EXPECT_FALSE(std::filesystem::exists(dir / "cancelled.txt"));
}

TEST(GoalSeekLines, ValueResultRunsAndSettings) {
    GoalSeekCase solved;
    GoalSeekResult found;
    found.value = 63.31388067169582;
    found.reached = 80.00000005511735;
    found.runs = 6;
    solved.found = found;
    const GoalSeekRequest request = Request(Field::FlowRate, "inlet_pressure_kgf_cm2", 80.0);
    EXPECT_EQ(GoalSeekLines(solved, request),
              "flow-rate = 63.31388067169582 cm3/s gives inlet_pressure_kgf_cm2 = "
              "80.00000005511735 (target 80), found in 6 runs\n"
              "The search and its result file use solver tolerances a million times tighter "
              "than a default run; a default run of the same inputs differs by about a tenth of "
              "a percent.\n");
    EXPECT_EQ(GoalSeekLines(GoalSeekCase{}, request), "");
}

TEST(GoalSeekJson, TheSearchAndItsSteps) {
    GoalSeekCase solved;
    solved.steps = {{103.0, 113.8}, {51.5, 68.5}, {63.3, 80.0000001}};
    GoalSeekResult found;
    found.value = 63.3;
    found.reached = 80.0000001;
    found.runs = 3;
    solved.found = found;
    GoalSeekRequest request = Request(Field::FlowRate, "inlet_pressure_kgf_cm2", 80.0);
    request.between = {{40.0, 120.0}};
    const Json object = GoalSeekJson(solved, request);
    const Json expected = Json::parse(R"({"goal_seek": {
        "solve_for": "flow-rate", "unit": "cm3/s", "target": "inlet_pressure_kgf_cm2",
        "target_value": 80.0, "between": [40.0, 120.0], "relative_tolerance": 1e-06,
        "found": true, "value": 63.3, "reached": 80.0000001, "runs": 3,
        "steps": [{"input": 103.0, "result": 113.8}, {"input": 51.5, "result": 68.5},
                  {"input": 63.3, "result": 80.0000001}],
        "settings_note": "The search and its result file use solver tolerances a million times tighter than a default run; a default run of the same inputs differs by about a tenth of a percent."}})");
    EXPECT_EQ(object, expected);

    solved.found.reset();
    request.between.reset();
    const Json missed = GoalSeekJson(solved, request)["goal_seek"];
    EXPECT_EQ(missed["found"], false);
    EXPECT_TRUE(missed["value"].is_null());
    EXPECT_TRUE(missed["reached"].is_null());
    EXPECT_TRUE(missed["between"].is_null());
    EXPECT_EQ(missed["runs"], 3);
}

} // namespace
} // namespace quorvane::batch
