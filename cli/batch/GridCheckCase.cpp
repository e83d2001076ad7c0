#include "cli/batch/GridCheckCase.h"

#include "core/StudyRunner.h"
#include "core/base/NumberText.h"

#include <charconv>
#include <cmath>

namespace quorvane::batch {

namespace {

// Six significant digits: an error estimate is not known closer than that.
std::string Significant(double value) {
    char buffer[32];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6);
    return std::string(buffer, result.ptr);
}

std::string Order(double order, bool observed) {
    return FormatFixed(order, 18, 2, '.') + (observed ? "" : " assumed");
}

std::string Counts(const GridDirection& direction) {
    std::string text;
    for (std::size_t k = 0; k < direction.counts.size(); ++k)
        text +=
            (k == 0 ? "" : ", ") + std::to_string(direction.counts[k]) + (k == 0 ? " (given)" : "");
    return text;
}

Json CountsJson(const GridDirection& direction) {
    Json counts = Json::array();
    for (const int count : direction.counts)
        counts.push_back(count);
    return counts;
}

} // namespace

GridCheckCase CheckCaseGrid(const StudyCase& study, char decimalSeparator) {
    GridCheckCase checked;
    checked.report = RunCase(study, decimalSeparator);
    if (checked.report.status != RunStatus::Finished || checked.report.end != CaseEnd::Finished)
        return checked;
    const std::optional<CalculationInputs> inputs = CaseInputs(study, decimalSeparator);
    if (!inputs)
        return checked; // not reached: the case has just run with them
    try {
        checked.check = CheckGrid(*inputs);
    } catch (const std::exception& error) {
        checked.failure = error.what();
    }
    return checked;
}

std::string GridCheckLines(const GridCheckCase& checked) {
    if (!checked.check)
        return "";
    const GridCheckResult& check = *checked.check;
    std::string text = "Grid check: " + std::to_string(check.runs) +
                       " runs with solver tolerances a million times tighter than a default "
                       "run, so that only the grid makes their values differ (from the default "
                       "run's by about a tenth of a percent)\n";
    text += "  layers across the gap: " + Counts(check.across) + "\n";
    text += "  height divisions: " + Counts(check.along) + "\n";
    for (const GridEstimate& e : check.estimates) {
        const std::string own = " (default run " + Significant(e.defaultValue) + ")";
        const auto part = [](bool estimated, double error, double order, bool observed) {
            return estimated ? Significant(error) + " (order " + Order(order, observed) + ")"
                             : std::string("not estimated (no other grids within the limits)");
        };
        const bool any = check.across.estimated() || check.along.estimated();
        text += "  " + std::string(e.name) + ": " + Significant(e.value) + " at the grid given" +
                own + (any ? ", extrapolated " + Significant(e.extrapolated) : "") + "\n";
        text +=
            "    estimated error " + (any ? Significant(e.error) : "unknown") +
            (any ? ", the default run's own " + Significant(e.defaultDistance) : "") +
            ": across the gap " +
            part(check.across.estimated(), e.errorAcross, e.orderAcross, e.orderAcrossObserved) +
            ", along the height " +
            part(check.along.estimated(), e.errorAlong, e.orderAlong, e.orderAlongObserved) + "\n";
    }
    for (const std::string& warning : check.warnings)
        text += "Warning: " + warning + "\n";
    return text;
}

Json GridCheckJson(const GridCheckCase& checked) {
    if (!checked.check)
        return {{"grid_error", nullptr},
                {"extrapolated", nullptr},
                {"grid_check",
                 checked.failure.empty() ? Json(nullptr) : Json({{"failure", checked.failure}})}};
    const GridCheckResult& check = *checked.check;
    Json errors = Json::object();
    Json extrapolated = Json::object();
    Json quantities = Json::object();
    // A direction the grid limits left unrefined has no error part: null, not 0.
    const bool any = check.across.estimated() || check.along.estimated();
    const auto known = [](bool estimated, double value) {
        return estimated ? Json(value) : Json(nullptr);
    };
    for (const GridEstimate& e : check.estimates) {
        const std::string name(e.name);
        errors[name] = known(any, e.error);
        extrapolated[name] = known(any, e.extrapolated);
        quantities[name] = {
            {"value", e.value},
            {"default_value", e.defaultValue},
            {"default_distance", known(any, e.defaultDistance)},
            {"error_across", known(check.across.estimated(), e.errorAcross)},
            {"error_along", known(check.along.estimated(), e.errorAlong)},
            {"order_across", e.orderAcross},
            {"order_across_observed", e.orderAcrossObserved},
            {"order_along", e.orderAlong},
            {"order_along_observed", e.orderAlongObserved},
        };
    }
    return {{"grid_error", std::move(errors)},
            {"extrapolated", std::move(extrapolated)},
            {"grid_check",
             {
                 {"runs", check.runs},
                 {"solver_settings", "precise"},
                 {"layers", CountsJson(check.across)},
                 {"height_divisions", CountsJson(check.along)},
                 {"quantities", std::move(quantities)},
                 {"warnings", check.warnings},
                 {"failure", nullptr},
             }}};
}

} // namespace quorvane::batch
