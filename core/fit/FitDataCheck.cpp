#include "core/fit/FitDataCheck.h"

#include "core/base/DisplayNumbers.h"
#include "core/fit/FitErrors.h"
#include "core/fit/FitOptions.h"

namespace quorvane {

std::string TemperatureList(const std::vector<TemperatureGroup>& groups) {
    std::string text;
    for (const TemperatureGroup& g : groups)
        text += (text.empty() ? "" : ", ") + SignificantText(g.temperature, 6);
    return text + " degC";
}

void CheckMeasured(const MeasurementSet& data) {
    if (data.points.empty())
        throw FitInputError(data.file, 0, "no measurements");
}

namespace {

// Zero-shear viscosities give the law's viscosity at rate 0 and its shift, nothing of its
// shear thinning: every other coefficient of the law must be held.
void CheckZeroShear(const MeasurementSet& data, const FitParameters& parameters) {
    const std::string law(parameters.law().name);
    const std::string_view plateau =
        parameters.law().fitting ? parameters.law().fitting->zeroShear : std::string_view();
    if (plateau.empty()) {
        std::string laws;
        for (const LawDefinition* l : FittableLaws())
            if (!l->fitting->zeroShear.empty())
                laws += (laws.empty() ? "" : ", ") + std::string(l->name);
        throw FitInputError(data.file, 0,
                            "the law " + law +
                                " has no zero-shear viscosity, so zero-shear data cannot be "
                                "fitted to it (choose " +
                                laws + ")");
    }
    std::vector<std::string_view> missing;
    for (const FreeParameter& p : parameters.free())
        if (!p.inShift && p.param->key != plateau)
            missing.push_back(p.param->key);
    if (missing.empty())
        return;
    std::string names, holds;
    for (std::size_t i = 0; i < missing.size(); ++i) {
        names += std::string(i == 0                    ? ""
                             : i + 1 == missing.size() ? " and "
                                                       : ", ") +
                 std::string(missing[i]);
        holds += std::string(i == 0 ? "" : " ") + "--hold " + std::string(missing[i]) + "=...";
    }
    throw FitInputError(data.file, 0,
                        "zero-shear data determine only " + std::string(plateau) + " of the law " +
                            law + " and the shift, not " + names + ": give " +
                            (missing.size() == 1 ? "it" : "them") + " with " + holds +
                            " (SI units)");
}

} // namespace

void CheckFittable(const MeasurementSet& data, const std::vector<TemperatureGroup>& groups,
                   const FitParameters& parameters) {
    if (data.kind == MeasurementKind::ZeroShear)
        CheckZeroShear(data, parameters);
    const std::string model = "the law " + std::string(parameters.law().name) +
                              (parameters.shift().parameters.empty()
                                   ? std::string()
                                   : " with the shift " + std::string(parameters.shift().name));
    const int lastLine = data.points.back().line;
    if (parameters.shift().parameters.empty() && groups.size() > 1) {
        // The first line, in the order of the file, at another temperature than the first.
        std::vector<std::size_t> groupOf(data.points.size());
        for (std::size_t g = 0; g < groups.size(); ++g)
            for (const std::size_t i : groups[g].points)
                groupOf[i] = g;
        int line = lastLine;
        for (std::size_t i = 0; i < data.points.size(); ++i)
            if (groupOf[i] != groupOf[0]) {
                line = data.points[i].line;
                break;
            }
        throw FitInputError(data.file, line,
                            "the data hold " + std::to_string(groups.size()) + " temperatures (" +
                                TemperatureList(groups) +
                                "); without a shift only data at one temperature can be fitted: "
                                "choose a shift (" +
                                FittableShiftNames() + ")");
    }
    if (!parameters.shift().parameters.empty() && groups.size() < 2)
        throw FitInputError(data.file, lastLine,
                            "all points are at one temperature (" + TemperatureList(groups) +
                                "); a shift needs measurements at two temperatures or more, or "
                                "fit without a shift");
    const std::size_t needed = parameters.size() + 1;
    if (data.points.size() < needed)
        throw FitInputError(data.file, lastLine,
                            std::to_string(data.points.size()) + " points are too few to fit " +
                                model + ": its " + std::to_string(parameters.size()) +
                                " coefficients need " + std::to_string(needed) +
                                " points at least");
}

} // namespace quorvane
