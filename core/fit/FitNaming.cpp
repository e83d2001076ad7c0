#include "core/fit/FitNaming.h"

#include "core/base/DisplayNumbers.h"
#include "core/material/Quantity.h"

#include <filesystem>

namespace quorvane {

namespace {

// One line without control characters, for the name and source of a material.
std::string OneLine(std::string text) {
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = '?';
    return text;
}

} // namespace

std::string FittedMaterialName(const FitOptions& options, const FitParameters& parameters,
                               const MeasurementSet& data) {
    const std::string fileName = std::filesystem::path(data.file).filename().string();
    const std::string modelName =
        std::string(parameters.law().name) +
        (parameters.shift().parameters.empty() ? ""
                                               : " with " + std::string(parameters.shift().name));
    return OneLine(options.name.empty() ? modelName + ", fitted to " + fileName : options.name);
}

std::string FittedMaterialSource(const MeasurementSet& data, int points, int temperatures,
                                 double rmsRelativeError) {
    return OneLine("fitted to " + data.file + ": " + std::to_string(points) + " points at " +
                   std::to_string(temperatures) +
                   (temperatures == 1 ? " temperature" : " temperatures") + ", " +
                   std::string(ColumnsOf(data.kind).description) + ", RMS relative error " +
                   SignificantText(100 * rmsRelativeError, 3) + " %");
}

std::string HeldInSource(const std::string& source, const FitParameters& parameters) {
    std::string held;
    for (const HeldParameter& h : parameters.held()) {
        if (h.reason != kHeldAsAsked)
            continue;
        const QuantityUnits& units = UnitsOf(h.param->quantity);
        held += (held.empty() ? "" : ", ") + std::string(h.param->key) + " = " +
                SignificantText(h.value / units.siToProgram, 6) +
                (units.siUnit.empty() ? "" : " " + std::string(units.siUnit));
    }
    return held.empty() ? source : OneLine(source + "; held as given, not fitted: " + held);
}

} // namespace quorvane
