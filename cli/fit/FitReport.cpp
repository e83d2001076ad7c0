#include "cli/fit/FitReport.h"

#include "core/base/DisplayNumbers.h"

#include <cmath>

namespace quorvane::fit {

namespace {

constexpr int kDigits = 5;

std::string Padded(std::string text, std::size_t width) {
    if (text.size() < width)
        text.append(width - text.size(), ' ');
    return text + ' ';
}

std::string Si(const FittedParameter& p, double value) {
    return SignificantText(value / UnitsOf(p.param->quantity).siToProgram, kDigits);
}

} // namespace

std::string FormatFitReport(const FitResult& result, const MeasurementSet& data) {
    const MaterialData& m = result.material;
    std::string temperatures;
    for (const TemperatureCurves& t : result.curves.temperatures)
        temperatures += (temperatures.empty() ? "" : ", ") + SignificantText(t.temperature, 6);
    std::string out = "Fitted the law " + m.law +
                      (m.shiftValues.empty() ? std::string() : " with the shift " + m.shift) +
                      " to " + data.file + ": " + std::to_string(result.points) + " points at " +
                      temperatures + " degC, " + std::string(ColumnsOf(data.kind).description) +
                      ".\n\n";

    const std::size_t key = 10, value = 12, interval = 26, unit = 8;
    out += Padded("parameter", key) + Padded("value", value) + Padded("95 % interval", interval) +
           "unit\n";
    bool logarithmic = false;
    for (const FittedParameter& p : result.parameters) {
        std::string range;
        if (!p.fitted)
            range = p.note;
        else if (std::isnan(p.low))
            range = "not determined";
        else
            range = Si(p, p.low) + " .. " + Si(p, p.high);
        std::string line = Padded(std::string(p.param->key), key) + Padded(Si(p, p.value), value) +
                           Padded(range, interval) +
                           Padded(std::string(UnitsOf(p.param->quantity).siUnit), unit);
        if (p.fitted && p.scale == FitScale::Logarithmic) {
            line += "*";
            logarithmic = true;
        }
        while (!line.empty() && line.back() == ' ')
            line.pop_back();
        out += line + "\n";
    }
    out += "\nRMS relative error " + SignificantText(100 * result.rmsRelativeError, 3) +
           " % over " + std::to_string(result.points) + " points (" +
           std::to_string(result.degreesOfFreedom) + " degrees of freedom).\n";
    if (logarithmic)
        out += "* fitted by its logarithm: the interval is asymmetric about the value.\n";
    if (!result.remarks.empty()) {
        out += "\n";
        for (const std::string& remark : result.remarks)
            out += remark + "\n";
    }
    return out;
}

} // namespace quorvane::fit
