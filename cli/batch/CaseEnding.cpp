#include "cli/batch/CaseEnding.h"

#include "core/base/NumberText.h"

#include <algorithm>

namespace quorvane::batch {

int ExitStatusOf(CaseEnd end) {
    switch (end) {
    case CaseEnd::Finished:
        return cli::kExitFinished;
    case CaseEnd::Rejected:
        return cli::kExitRejected;
    case CaseEnd::NotWritten:
        return cli::kExitNotWritten;
    case CaseEnd::Fault:
        return cli::kExitFault;
    case CaseEnd::Internal:
        break;
    }
    return cli::kExitInternal;
}

int ExitStatusOf(RunStatus status) {
    return ExitStatusOf(EndOf(status));
}

int ExitStatusOf(const CaseReport& report) {
    return ExitStatusOf(report.end);
}

int WorstExitStatus(const std::vector<CaseReport>& reports) {
    int worst = cli::kExitFinished;
    for (const CaseReport& report : reports)
        worst = std::max(worst, ExitStatusOf(report));
    return worst;
}

namespace {

// Full precision: a pressure of 1e63 keeps all its digits (in exponent form) rather than
// being cut by a buffer.
std::string Decimals(std::optional<double> value, int decimals) {
    return FormatFixed(value.value_or(0), 18, decimals, '.');
}

} // namespace

std::string FinishedLine(const CaseReport& report) {
    return report.output + ": " + std::to_string(report.stations) + " stations, inlet pressure " +
           Decimals(report.results.inletPressureKgfCm2, 4) +
           " kgf/cm2, outlet average temperature " +
           Decimals(report.results.outletAverageTemperature, 3) + " degC";
}

} // namespace quorvane::batch
