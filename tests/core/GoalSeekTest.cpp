// Goal seek against forward runs, and its failure paths.

#include "core/GoalSeek.h"
#include "core/InputFields.h"
#include "core/base/NumberText.h"
#include "tests/support/GoalSeekRequests.h"
#include "tests/support/Inputs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace quorvane {
namespace {

using testing::Request;

CalculationInputs Quick() {
    CalculationInputs in = testing::DefaultInputs();
    in.HeightDivisionCount = 20;
    return in;
}

// The value found, put back into a forward run, gives the target to the tolerance.
TEST(GoalSeek, FoundInputReproducesTheTargetInAForwardRun) {
    const struct {
        GoalSeekRequest request;
    } cases[] = {
        {Request(Field::FlowRate, "inlet_pressure_kgf_cm2", 80.0)},
        {Request(Field::WallTemperature1, "outlet_average_temperature_c", 287.0)},
        {Request(Field::SlitOpening, "inlet_pressure_mpa", 5.0)},
    };
    for (const auto& c : cases) {
        const CalculationInputs base = Quick();
        std::vector<JobProgress> told;
        const GoalSeekResult found = SeekGoal(
            base, c.request, nullptr, [&](const JobProgress& step) { told.push_back(step); });
        const int reported = told.empty() ? 0 : told.back().done;
        const double target = c.request.targetValue;
        EXPECT_NEAR(found.reached, target, 1e-6 * target) << c.request.target->name;
        CalculationInputs again = base;
        again.*InputFieldOf(c.request.input).real = found.value;
        const DerivedResults forward = RunAndDerive(again, PreciseSolverSettings());
        EXPECT_EQ(*(forward.*c.request.target->member), found.reached) << c.request.target->name;
        EXPECT_EQ(found.runs, reported);
        EXPECT_EQ(found.runs, static_cast<int>(found.steps.size()));
        EXPECT_LE(found.runs, 20) << c.request.target->name;
        // Each run is told in order, with no total, its numbers those of the step kept.
        ASSERT_EQ(told.size(), found.steps.size());
        for (std::size_t k = 0; k < told.size(); ++k) {
            EXPECT_EQ(told[k].done, static_cast<int>(k + 1));
            EXPECT_EQ(told[k].total, 0);
            EXPECT_EQ(told[k].values,
                      (std::vector<double>{found.steps[k].input, found.steps[k].result}));
        }
    }
}

// The words of a run name the input by its option and the numbers as the result file's
// shortest texts.
TEST(GoalSeek, TellsEachRunInWords) {
    std::vector<std::string> steps;
    const GoalSeekResult found =
        SeekGoal(Quick(), Request(Field::FlowRate, "inlet_pressure_kgf_cm2", 80.0), nullptr,
                 [&](const JobProgress& step) { steps.push_back(step.step); });
    ASSERT_FALSE(steps.empty());
    EXPECT_EQ(steps.front(), "run 1: flow-rate = " + FormatShortest(found.steps[0].input, '.') +
                                 " gives " + FormatShortest(found.steps[0].result, '.'));
}

TEST(GoalSeek, RangeGivenIsSearchedAndAMissedTargetNamesItsEnds) {
    GoalSeekRequest request = Request(Field::FlowRate, "inlet_pressure_kgf_cm2", 500.0);
    request.between = {{50.0, 150.0}};
    try {
        SeekGoal(Quick(), request);
        FAIL() << "a pressure the range cannot reach was found";
    } catch (const GoalSeekError& error) {
        EXPECT_EQ(GoalSeekError::Kind::NotReached, error.kind());
        const std::string message = error.what();
        EXPECT_EQ(0u, message.find("inlet_pressure_kgf_cm2 = 500 is not reached for flow-rate "
                                   "between 50 and 150: the runs there give "))
            << message;
    }
    request.targetValue = 100.0;
    const GoalSeekResult found = SeekGoal(Quick(), request);
    EXPECT_GT(found.value, 50.0);
    EXPECT_LT(found.value, 150.0);
    EXPECT_NEAR(found.reached, 100.0, 1e-4);
}

// The hottest point's height moves from station to station: the bracket closes on a jump of
// the result over the target, which used to be returned as the value found.
TEST(GoalSeek, MendedAJumpOverTheTargetIsNotReportedAsFound) {
    try {
        const GoalSeekResult found =
            SeekGoal(Quick(), Request(Field::FlowRate, "maximum_temperature_height_cm", 25.5));
        FAIL() << "found " << found.value << " giving " << found.reached;
    } catch (const GoalSeekError& error) {
        EXPECT_EQ(GoalSeekError::Kind::NotReached, error.kind());
        const std::string message = error.what();
        EXPECT_EQ(0u, message.find("maximum_temperature_height_cm = 25.5 is not reached for "
                                   "flow-rate: the result moves in steps, and jumps from 2.5 to "
                                   "50 between flow-rate = 113.47"))
            << message;
    }
}

// A result that moves in steps used to run the search to its limit of 100 runs and end in
// "did not reach": the step is named as soon as the bracket closes on it.
TEST(GoalSeek, AResultThatMovesInStepsIsNamedEarly) {
    std::vector<double> inputs;
    try {
        SeekGoal(Quick(), Request(Field::FlowRate, "interior_peak_height_cm", 25.5), nullptr,
                 [&](const JobProgress& step) { inputs.push_back(step.values.at(0)); });
        FAIL() << "a height between two stations was found";
    } catch (const GoalSeekError& error) {
        EXPECT_EQ(GoalSeekError::Kind::NotReached, error.kind());
        EXPECT_NE(std::string(error.what()).find("moves in steps, and jumps from"),
                  std::string::npos)
            << error.what();
    }
    EXPECT_LT(inputs.size(), 60u);
}

// A target of 0 (an adiabatic wall) was found to 12 digits and then reported as a jump: the
// tolerance relative to the target vanished. Near 0 it is relative to the results seen.
TEST(GoalSeek, ATargetOfZeroIsFound) {
    const struct {
        Field input;
        const char* target;
    } cases[] = {
        {Field::WallTemperature1, "wall_1_heat_flow_w"},
        {Field::WallTemperature2, "wall_2_heat_flow_w"},
        {Field::InitialTemperature, "temperature_rise_c"},
    };
    for (const auto& c : cases) {
        const GoalSeekResult found = SeekGoal(Quick(), Request(c.input, c.target, 0.0));
        double largest = 0;
        for (const GoalSeekStep& step : found.steps)
            largest = std::max(largest, std::fabs(step.result));
        EXPECT_LE(std::fabs(found.reached), 1e-6 * 1e-3 * largest) << c.target;
        EXPECT_GT(largest, 0.0) << c.target;
    }
}

// The built-in melt's coefficients stay in their law's range: the Sutterby exponent a in
// [0, 1). A pressure above the Newtonian melt's (a = 0) is not reached, and no run tries a
// negative a; one within reach is found.
TEST(GoalSeek, ACoefficientStaysInItsLawsRange) {
    for (const double target : {300.0, 60.0}) {
        std::vector<double> tried;
        const auto told = [&](const JobProgress& step) { tried.push_back(step.values.at(0)); };
        try {
            const GoalSeekResult found =
                SeekGoal(Quick(), Request(Field::SutterbyA, "inlet_pressure_kgf_cm2", target),
                         nullptr, told);
            EXPECT_EQ(target, 60.0);
            EXPECT_NEAR(found.reached, 60.0, 60.0 * 1e-6);
        } catch (const GoalSeekError& error) {
            EXPECT_EQ(target, 300.0) << error.what();
            EXPECT_EQ(GoalSeekError::Kind::NotReached, error.kind());
            EXPECT_NE(std::string(error.what()).find("sutterby-a must lie in [0, 1)"),
                      std::string::npos)
                << error.what();
        }
        ASSERT_FALSE(tried.empty());
        for (const double a : tried) {
            EXPECT_GE(a, 0.0) << target;
            EXPECT_LT(a, 1.0) << target;
        }
    }
    GoalSeekRequest outside = Request(Field::SutterbyA, "inlet_pressure_kgf_cm2", 50.0);
    outside.between = {{0.42, 2.0}};
    EXPECT_THROW(SeekGoal(Quick(), outside), GoalSeekError);
}

// A run that fails during the search is reported with the value it failed at.
TEST(GoalSeek, RunThatFaultsIsReportedNotHidden) {
    GoalSeekRequest request = Request(Field::ShiftBB, "inlet_pressure_kgf_cm2", 50.0);
    request.between = {{-18.58, 800.0}};
    try {
        SeekGoal(Quick(), request);
        FAIL();
    } catch (const GoalSeekError& error) {
        EXPECT_EQ(GoalSeekError::Kind::RunFault, error.kind());
        EXPECT_EQ(std::string("the run at shift-bb = 800 failed: Floating point overflow while "
                              "setting up the march"),
                  error.what());
    }
}

// A request no search could work with is refused before any run, naming what is wrong.
TEST(GoalSeek, CheckNamesTheWrongMemberOfARequest) {
    const auto with = [](auto change) {
        GoalSeekRequest request = Request(Field::FlowRate, "inlet_pressure_kgf_cm2", 80);
        change(request);
        return request;
    };
    const struct {
        GoalSeekRequest request;
        const char* message;
    } cases[] = {
        {with([](GoalSeekRequest& r) { r.input = Field::LayerCount; }),
         "only a real input can be sought, not layers"},
        {with([](GoalSeekRequest& r) { r.target = nullptr; }), "no target quantity"},
        {with([](GoalSeekRequest& r) { r.targetValue = std::nan(""); }),
         "GoalSeekRequest::targetValue must be finite"},
        {with([](GoalSeekRequest& r) {
             r.between = {{50.0, 50.0}};
         }),
         "GoalSeekRequest::between must be two different finite values"},
        {with([](GoalSeekRequest& r) {
             r.between = {{50.0, HUGE_VAL}};
         }),
         "GoalSeekRequest::between must be two different finite values"},
        {with([](GoalSeekRequest& r) { r.relativeTolerance = 0; }),
         "GoalSeekRequest::relativeTolerance must be positive and finite"},
        {with([](GoalSeekRequest& r) { r.maxRuns = 0; }),
         "GoalSeekRequest::maxRuns must be at least 1"},
        {with([](GoalSeekRequest& r) { r.settings.wallPassLimit = 0; }),
         "GoalSeekRequest::settings: SolverSettings::wallPassLimit must be at least 1"},
    };
    for (const auto& c : cases) {
        int runs = 0;
        try {
            SeekGoal(Quick(), c.request, nullptr, [&runs](const JobProgress&) { ++runs; });
            ADD_FAILURE() << c.message << ": accepted";
        } catch (const GoalSeekError& error) {
            EXPECT_EQ(error.kind(), GoalSeekError::Kind::BadRequest) << c.message;
            EXPECT_EQ(std::string(error.what()), c.message);
        }
        EXPECT_EQ(runs, 0) << c.message;
    }
    EXPECT_NO_THROW(CheckGoalSeekRequest(with([](GoalSeekRequest& r) {
        r.between = {{120.0, 60.0}}; // either order
    })));
}

TEST(GoalSeek, RefusesWhatCannotBeSoughtAndCanBeCancelled) {
    EXPECT_THROW(SeekGoal(Quick(), Request(Field::LayerCount, "inlet_pressure_kgf_cm2", 80)),
                 GoalSeekError);
    // A range the input may not take is the request's mistake (it was reported as a run that
    // faulted).
    GoalSeekRequest negative = Request(Field::FlowRate, "inlet_pressure_kgf_cm2", 80);
    negative.between = {{-10.0, 100.0}};
    try {
        SeekGoal(Quick(), negative);
        FAIL();
    } catch (const GoalSeekError& error) {
        EXPECT_EQ(GoalSeekError::Kind::BadRequest, error.kind());
        EXPECT_EQ(std::string("the range to search ends at flow-rate = -10, which is not a valid "
                              "input: Value of Flow Rate is not correct"),
                  error.what());
    }
}

// A token set during a run stops the search after that run, with no value; one set before the
// search lets the first run finish, and no run is made after the token is seen.
TEST(GoalSeek, StopsAfterTheRunDuringWhichItIsCancelled) {
    for (const int cancelAt : {1, 2}) {
        CancelToken cancel;
        int runs = 0;
        try {
            SeekGoal(Quick(), Request(Field::FlowRate, "inlet_pressure_kgf_cm2", 80), &cancel,
                     [&](const JobProgress& step) {
                         runs = step.done;
                         if (step.done == cancelAt)
                             cancel.cancel();
                     });
            FAIL();
        } catch (const JobCancelled& error) {
            EXPECT_EQ(std::string(error.what()), "the search was cancelled");
        }
        EXPECT_EQ(runs, cancelAt);
    }
}

} // namespace
} // namespace quorvane
