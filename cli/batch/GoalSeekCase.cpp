#include "cli/batch/GoalSeekCase.h"

#include "core/InputFields.h"
#include "core/RunSequence.h"
#include "core/StudyRunner.h"
#include "core/base/NumberText.h"

#include <chrono>

namespace quorvane::batch {

namespace {

[[noreturn]] void Refuse(const std::string& message) {
    throw GoalSeekError(GoalSeekError::Kind::BadRequest, message);
}

std::string SoughtOptions() {
    std::string list;
    for (const InputField& field : kInputFields)
        if (field.kind == FieldKind::Real)
            list += (list.empty() ? "" : ", ") + std::string(field.option);
    return list;
}

std::string NumberText(double value) {
    return FormatShortest(value, '.');
}

std::string WithUnit(double value, const InputField& field) {
    return NumberText(value) + (field.unit.empty() ? "" : " " + std::string(field.unit));
}

} // namespace

GoalSeekRequest ParseGoalSeek(const std::string& solveFor, const std::string& target,
                              const std::optional<std::string>& between, char decimalSeparator) {
    GoalSeekRequest request;
    const std::optional<Field> field = FieldFromOptionName(solveFor);
    if (!field || InputFieldOf(*field).kind != FieldKind::Real)
        Refuse("--solve-for " + solveFor + ": " +
               (field ? "not a numeric input that can vary continuously" : "no such input option") +
               "; one of " + SoughtOptions());
    request.input = *field;

    const std::string what = "--target " + target + ": ";
    const std::size_t equals = target.find('=');
    if (equals == std::string::npos)
        Refuse(what + "expected NAME=VALUE");
    const std::string name = target.substr(0, equals);
    request.target = FindDerivedQuantity(name);
    if (!request.target) {
        std::string names;
        for (const DerivedQuantity& quantity : kDerivedQuantities)
            names += (names.empty() ? "" : ", ") + std::string(quantity.name);
        Refuse(what + "no result \"" + name + "\"; one of " + names);
    }
    const std::optional<double> value =
        ParseReal(std::string_view(target).substr(equals + 1), decimalSeparator);
    if (!value)
        Refuse(what + "VALUE must be a number written with \"" + std::string(1, decimalSeparator) +
               "\" as the decimal separator");
    request.targetValue = *value;

    if (between) {
        const std::string where = "--between " + *between + ": ";
        const std::size_t colon = between->find(':');
        if (colon == std::string::npos || between->find(':', colon + 1) != std::string::npos)
            Refuse(where + "expected LO:HI");
        const std::optional<double> lo =
            ParseReal(std::string_view(*between).substr(0, colon), decimalSeparator);
        const std::optional<double> hi =
            ParseReal(std::string_view(*between).substr(colon + 1), decimalSeparator);
        if (!lo || !hi)
            Refuse(where + "LO and HI must be numbers written with \"" +
                   std::string(1, decimalSeparator) + "\" as the decimal separator");
        if (*lo == *hi)
            Refuse(where + "LO and HI must differ");
        request.between = {{*lo, *hi}};
    }
    return request;
}

std::string_view GoalSeekStatusName(GoalSeekError::Kind kind) {
    switch (kind) {
    case GoalSeekError::Kind::BadRequest:
        return StatusName(RunStatus::Rejected);
    case GoalSeekError::Kind::NotReached:
        return "not-reached";
    case GoalSeekError::Kind::RunFault:
        return "run-fault";
    case GoalSeekError::Kind::NotConverged:
        return "not-converged";
    }
    return "internal-error";
}

GoalSeekCase SolveCase(const StudyCase& study, const GoalSeekRequest& request,
                       char decimalSeparator, const CancelToken* cancel,
                       const ProgressReport& progress) {
    const auto started = std::chrono::steady_clock::now();
    const auto finish = [&](GoalSeekCase& solved) {
        solved.report.milliseconds =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started)
                .count();
    };
    GoalSeekCase solved;
    std::string rejection;
    const std::optional<CalculationInputs> base = CaseInputs(study, decimalSeparator, &rejection);
    if (!base) {
        solved.report = RejectedReport(study, decimalSeparator, rejection);
        return solved;
    }

    // A search that ends without a value: the case with its own inputs, the status and why.
    const auto ended = [&](std::string_view status, CaseEnd end, const std::string& message) {
        solved.report = RejectedReport(study, decimalSeparator, message);
        solved.report.statusName = status;
        solved.report.end = end;
        solved.report.preciseSettings = true;
        finish(solved);
        return solved;
    };
    const auto failed = [&](GoalSeekError::Kind kind, const std::string& message) {
        solved.failure = kind;
        return ended(GoalSeekStatusName(kind),
                     kind == GoalSeekError::Kind::BadRequest ? CaseEnd::Rejected : CaseEnd::Fault,
                     message);
    };
    const InputField& field = InputFieldOf(request.input);
    if (study.material && IsBuiltInMaterialField(request.input))
        return failed(GoalSeekError::Kind::BadRequest,
                      "--solve-for " + std::string(field.option) + ": the material \"" +
                          study.material->name + "\" does not use the built-in law's " +
                          std::string(field.option));
    try {
        solved.found = SeekGoal(*base, request, cancel, [&](const JobProgress& step) {
            solved.steps.push_back({step.values.at(0), step.values.at(1)});
            if (progress)
                progress(step);
        });
    } catch (const GoalSeekError& error) {
        return failed(error.kind(), error.what());
    } catch (const JobCancelled& stopped) {
        solved.interrupted = true;
        ended(kInterruptedStatus, CaseEnd::Fault, stopped.what());
        solved.report.progress = CaseProgress::NotRun;
        return solved;
    }

    // The solution's file, with the settings of the search: its results are those the
    // search reached.
    StudyCase solution = study;
    solution.texts[static_cast<std::size_t>(request.input)] =
        FormatShortest(solved.found->value, decimalSeparator);
    CalculationInputs inputs = *base;
    inputs.*field.real = solved.found->value;
    const RunOutcome outcome = RunValidated(inputs, decimalSeparator, PreciseSolverSettings());
    solved.report = ReportOfRun(solution, decimalSeparator, inputs, outcome);
    solved.report.preciseSettings = true;
    finish(solved);
    return solved;
}

std::string GoalSeekLines(const GoalSeekCase& solved, const GoalSeekRequest& request) {
    if (!solved.found)
        return "";
    const GoalSeekResult& found = *solved.found;
    const InputField& field = InputFieldOf(request.input);
    return std::string(field.option) + " = " + WithUnit(found.value, field) + " gives " +
           std::string(request.target->name) + " = " + NumberText(found.reached) + " (target " +
           NumberText(request.targetValue) + "), found in " + std::to_string(found.runs) +
           (found.runs == 1 ? " run" : " runs") + "\n" + std::string(kPreciseSettingsNote) + "\n";
}

Json GoalSeekJson(const GoalSeekCase& solved, const GoalSeekRequest& request) {
    const InputField& field = InputFieldOf(request.input);
    Json steps = Json::array();
    for (const GoalSeekStep& step : solved.steps)
        steps.push_back({{"input", step.input}, {"result", step.result}});
    const auto orNull = [&](double GoalSeekResult::*member) {
        return solved.found ? Json((*solved.found).*member) : Json(nullptr);
    };
    return {{"goal_seek",
             {
                 {"solve_for", std::string(field.option)},
                 {"unit", std::string(field.unit)},
                 {"target", std::string(request.target->name)},
                 {"target_value", request.targetValue},
                 {"between", request.between
                                 ? Json::array({request.between->first, request.between->second})
                                 : Json(nullptr)},
                 {"relative_tolerance", request.relativeTolerance},
                 {"found", solved.found.has_value()},
                 {"value", orNull(&GoalSeekResult::value)},
                 {"reached", orNull(&GoalSeekResult::reached)},
                 {"runs", static_cast<int>(solved.steps.size())},
                 {"steps", std::move(steps)},
                 {"settings_note", std::string(kPreciseSettingsNote)},
             }}};
}

} // namespace quorvane::batch
