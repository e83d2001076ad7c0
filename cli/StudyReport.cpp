#include "cli/StudyReport.h"

#include "cli/Csv.h"

#include <algorithm>
#include <cstdio>
#include <fstream>

namespace quorvane::batch {

int ExitStatusOf(RunStatus status) {
    switch (status) {
    case RunStatus::Finished:
        return kExitFinished;
    case RunStatus::Rejected:
        return kExitRejected;
    case RunStatus::FileNotCreated:
    case RunStatus::OutputError:
        return kExitNotWritten;
    case RunStatus::ArithmeticFault:
    case RunStatus::NoConvergence:
    case RunStatus::OutsideModelRange:
        return kExitFault;
    }
    return kExitInternal;
}

std::string_view StatusName(RunStatus status) {
    switch (status) {
    case RunStatus::Finished:
        return "finished";
    case RunStatus::Rejected:
        return "rejected";
    case RunStatus::FileNotCreated:
        return "file-not-created";
    case RunStatus::OutputError:
        return "output-error";
    case RunStatus::ArithmeticFault:
        return "arithmetic-fault";
    case RunStatus::NoConvergence:
        return "no-convergence";
    case RunStatus::OutsideModelRange:
        return "outside-model-range";
    }
    return "internal-error";
}

int WorstExitStatus(const std::vector<CaseReport>& reports) {
    int worst = kExitFinished;
    for (const CaseReport& report : reports)
        worst = std::max(worst, report.exitStatus);
    return worst;
}

namespace {

std::string Fixed(double value, int decimals) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    return buffer;
}

std::string Exact(const std::optional<double>& value) {
    if (!value)
        return "";
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.17g", *value);
    return buffer;
}

} // namespace

std::string FinishedLine(const CaseReport& report) {
    return report.output + ": " + std::to_string(report.stations) + " stations, inlet pressure " +
           Fixed(report.inletPressure.value_or(0), 4) + " kgf/cm2, outlet average temperature " +
           Fixed(report.averageTemperature.value_or(0), 3) + " degC";
}

std::string FormatSummary(const std::vector<CaseReport>& reports) {
    std::string text = "row,output,status,message,inlet_pressure_kgf_cm2,"
                       "outlet_average_temperature_degC,max_temperature_degC,run_time_ms\n";
    for (const CaseReport& report : reports) {
        text += std::to_string(report.row) + ',' + CsvField(report.output) + ',' +
                report.statusName + ',' + CsvField(report.message) + ',' +
                Exact(report.inletPressure) + ',' + Exact(report.averageTemperature) + ',' +
                Exact(report.maxTemperature) + ',' + Fixed(report.milliseconds, 3) + '\n';
    }
    return text;
}

bool WriteSummary(const std::string& path, const std::vector<CaseReport>& reports) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file)
        return false;
    file << FormatSummary(reports);
    file.close();
    return !file.fail();
}

} // namespace quorvane::batch
