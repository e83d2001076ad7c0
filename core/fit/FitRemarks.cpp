#include "core/fit/FitRemarks.h"

#include "core/base/DisplayNumbers.h"

#include <cmath>

namespace quorvane {

namespace {

// An interval spanning more than this factor, or a linear one wider than the value, says the
// data hardly determine the coefficient.
constexpr double kWideFactor = 10.0;

std::string KeyList(const std::vector<std::string_view>& keys) {
    std::string text;
    for (std::size_t i = 0; i < keys.size(); ++i)
        text += (i == 0 ? "" : i + 1 == keys.size() ? " and " : ", ") + std::string(keys[i]);
    return text;
}

std::string ValueText(const FittedParameter& p, double value) {
    const QuantityUnits& u = UnitsOf(p.param->quantity);
    const std::string unit(u.siUnit);
    return SignificantText(value / u.siToProgram, 4) + (unit.empty() ? "" : " " + unit);
}

} // namespace

std::vector<std::string> FitRemarks(const FitResult& result, const FitParameters& parameters,
                                    bool determined,
                                    const std::vector<std::string_view>& undetermined) {
    std::vector<std::string> remarks;
    if (!determined) {
        remarks.push_back(
            "The data do not determine the coefficients independently" +
            (undetermined.empty()
                 ? std::string()
                 : " (" + KeyList(undetermined) + " can move together without changing the fit)") +
            "; no intervals can be given.");
    }
    for (const ParameterCorrelation& c : result.correlations) {
        if (std::abs(c.coefficient) < kStrongCorrelation)
            continue;
        const auto inShift = [&](std::string_view key) {
            for (const FreeParameter& p : parameters.free())
                if (p.param->key == key)
                    return p.inShift;
            return false;
        };
        const bool shiftPair = inShift(c.first) && inShift(c.second);
        const bool lawPair = !inShift(c.first) && !inShift(c.second);
        remarks.push_back(
            std::string(c.first) + " and " + std::string(c.second) +
            " are strongly correlated (r = " + SignificantText(c.coefficient, 3) +
            "): the data pin down a combination of the two rather than each one; " +
            (shiftPair ? "measurements over a wider range of temperatures would separate them."
             : lawPair ? "measurements over a wider range of rates would separate them."
                       : "each interval holds only while the other takes its fitted value."));
    }
    for (const FittedParameter& p : result.parameters) {
        if (!p.fitted)
            continue;
        const std::string key(p.param->key);
        if (p.atBound)
            remarks.push_back(key + " ended at the edge of its range (" + ValueText(p, p.value) +
                              "): the data would take it further, so the law may not "
                              "suit them" +
                              (std::isnan(p.low) ? "." : "; its interval is cut there."));
        if (!std::isnan(p.low)) {
            const bool wide = p.scale == FitScale::Logarithmic
                                  ? p.high > kWideFactor * p.low
                                  : (p.high - p.low) / 2 > std::abs(p.value);
            if (wide)
                remarks.push_back("The data hardly determine " + key +
                                  ": its 95 % interval runs from " + ValueText(p, p.low) + " to " +
                                  ValueText(p, p.high) + ".");
        }
    }
    if (result.beyondCap)
        remarks.push_back(
            "No starting point converged within " + std::to_string(result.iterationCap) +
            " iterations; the one that came lowest did, after " +
            std::to_string(result.iterations) + " in all" +
            (result.outliers.empty() ? std::string(".")
                                     : std::string("; a point far off the others (below) lengthens "
                                                   "the way to the minimum.")));
    for (const FitOutlier& o : result.outliers)
        remarks.push_back("Line " + std::to_string(o.line) + " (" +
                          SignificantText(o.temperature, 6) + " degC, " +
                          (o.rateUnit.empty() ? std::string()
                                              : SignificantText(o.rate, 6) + " " +
                                                    std::string(o.rateUnit) + ", ") +
                          SignificantText(o.viscosity, 6) + " Pa.s) lies " +
                          SignificantText(o.ratio >= 1 ? o.ratio : 1 / o.ratio, 3) +
                          (o.ratio >= 1 ? " times above" : " times below") +
                          " the fitted curve, where the other points scatter by a factor of "
                          "about " +
                          SignificantText(o.typicalRatio, 3) +
                          ": an outlier? Check it, or leave it out and fit again.");
    // A fit far from the data is worth saying so however well its coefficients are known.
    if (result.rmsRelativeError > 0.10)
        remarks.push_back("The fitted curves miss the measurements by " +
                          SignificantText(100 * result.rmsRelativeError, 3) +
                          " % (RMS): the law or the shift may not suit these data.");
    return remarks;
}

} // namespace quorvane
