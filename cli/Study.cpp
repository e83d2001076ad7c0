#include "cli/Study.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <exception>
#include <filesystem>
#include <map>
#include <mutex>
#include <thread>

namespace quorvane::batch {

namespace {

double MaxTemperature(const StationTable& table) {
    double highest = table.temperature(1, 1);
    for (int station = 1; station <= table.stationCount(); ++station)
        for (int node = 1; node <= table.nodeCount(); ++node)
            highest = std::max(highest, table.temperature(node, station));
    return highest;
}

} // namespace

CaseReport RunCase(const StudyCase& study, char decimalSeparator) {
    CaseReport report;
    report.row = study.row;
    report.output = study.texts[static_cast<std::size_t>(Field::SaveFileName)];
    const auto started = std::chrono::steady_clock::now();
    try {
        CalculationInputs inputs;
        if (study.material)
            inputs.Material = *study.material;
        const RunOutcome outcome = RunFromTexts(study.texts, decimalSeparator, inputs);
        report.status = outcome.status;
        report.exitStatus = ExitStatusOf(outcome.status);
        report.statusName = StatusName(outcome.status);
        report.message = outcome.detail.empty() ? outcome.message
                                                : outcome.message + " (" + outcome.detail + ")";
        if (outcome.table) {
            const StationTable& table = *outcome.table;
            report.stations = table.stationCount();
            report.inletPressure = table.pressure(1);
            report.averageTemperature = outcome.averageTemperature;
            report.maxTemperature = MaxTemperature(table);
        }
    } catch (const std::exception& error) {
        report.exitStatus = kExitInternal;
        report.statusName = "internal-error";
        report.message = error.what();
    }
    report.milliseconds =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started)
            .count();
    return report;
}

std::vector<CaseReport> RunCases(const std::vector<StudyCase>& cases, char decimalSeparator,
                                 unsigned jobs, const ProgressCallback& progress) {
    std::vector<CaseReport> reports(cases.size());
    std::atomic<std::size_t> next{0};
    std::size_t done = 0;
    std::mutex progressMutex;

    // Each worker takes the next case until none is left; a case's report goes to its own
    // slot, so the reports keep the order of the cases whatever the order of finishing.
    auto work = [&]() {
        for (std::size_t k = next++; k < cases.size(); k = next++) {
            reports[k] = RunCase(cases[k], decimalSeparator);
            const std::lock_guard lock(progressMutex);
            ++done;
            if (progress)
                progress(done, cases.size());
        }
    };

    const std::size_t workers =
        std::clamp<std::size_t>(jobs, 1, std::max<std::size_t>(1, cases.size()));
    std::vector<std::thread> threads;
    threads.reserve(workers - 1);
    for (std::size_t t = 1; t < workers; ++t)
        threads.emplace_back(work);
    work();
    for (std::thread& thread : threads)
        thread.join();
    return reports;
}

namespace {

std::string FileIdentity(const std::string& name) {
    namespace fs = std::filesystem;
    std::error_code error;
    fs::path path = fs::absolute(fs::path(name), error);
    if (error)
        return name;
    // Resolves symbolic links of the parts that exist; the rest is normalised as written.
    fs::path canonical = fs::weakly_canonical(path, error);
    return (error ? path.lexically_normal() : canonical).string();
}

} // namespace

std::optional<std::string> FindSharedOutput(const std::vector<StudyCase>& cases,
                                            const std::string& summaryFile) {
    std::map<std::string, int> rows; // file -> first row writing it
    for (const StudyCase& study : cases) {
        const std::string& output = study.texts[static_cast<std::size_t>(Field::SaveFileName)];
        if (output.empty()) // rejected before any file is touched
            continue;
        const auto [at, inserted] = rows.emplace(FileIdentity(output), study.row);
        if (!inserted)
            return "rows " + std::to_string(at->second) + " and " + std::to_string(study.row) +
                   " both write the result file " + output;
    }
    if (!summaryFile.empty()) {
        const auto at = rows.find(FileIdentity(summaryFile));
        if (at != rows.end())
            return "row " + std::to_string(at->second) + " writes its result to the summary file " +
                   summaryFile;
    }
    return std::nullopt;
}

} // namespace quorvane::batch
