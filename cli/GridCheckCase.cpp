#include "cli/GridCheckCase.h"

#include "cli/Study.h"
#include "core/NumberText.h"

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
    if (checked.report.status != RunStatus::Finished || checked.report.exitStatus != kExitFinished)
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
        std::string own;
        if (const DerivedQuantity* quantity = FindDerivedQuantity(e.name))
            if (const std::optional<double>& value = checked.report.results.*quantity->member)
                own = " (default run " + Significant(*value) + ")";
        text += "  " + std::string(e.name) + ": " + Significant(e.value) + " at the grid given" +
                own + ", extrapolated " + Significant(e.extrapolated) + "\n";
        text += "    estimated error " + Significant(e.error) + ": across the gap " +
                Significant(e.errorAcross) + " (order " +
                Order(e.orderAcross, e.orderAcrossObserved) + "), along the height " +
                Significant(e.errorAlong) + " (order " + Order(e.orderAlong, e.orderAlongObserved) +
                ")\n";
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
    for (const GridEstimate& e : check.estimates) {
        const std::string name(e.name);
        errors[name] = e.error;
        extrapolated[name] = e.extrapolated;
        quantities[name] = {
            {"value", e.value},
            {"error_across", e.errorAcross},
            {"error_along", e.errorAlong},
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
