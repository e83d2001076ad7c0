#include "core/StudyRunner.h"

#include "core/base/Errors.h"
#include "core/base/OutputFile.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <map>
#include <mutex>
#include <system_error>

#include <sched.h>

namespace quorvane {

namespace {

// A message the window would show, and in brackets what the window does not say.
std::string WithDetail(std::string_view message, const std::string& detail) {
    return detail.empty() ? std::string(message) : std::string(message) + " (" + detail + ")";
}

CaseReport ReportOf(const StudyCase& study, char decimalSeparator) {
    CaseReport report;
    report.row = study.row;
    report.output = study.texts[static_cast<std::size_t>(Field::SaveFileName)];
    report.texts = study.texts;
    report.decimalSeparator = decimalSeparator;
    report.material = study.material;
    return report;
}

CaseReport InternalError(int row, const char* what) {
    CaseReport report;
    report.row = row;
    report.end = CaseEnd::Internal;
    report.statusName = "internal-error";
    report.message = what;
    return report;
}

} // namespace

CaseReport ReportOfRun(const StudyCase& study, char decimalSeparator,
                       const CalculationInputs& inputs, const RunOutcome& outcome) {
    CaseReport report = ReportOf(study, decimalSeparator);
    report.status = outcome.status;
    report.end = EndOf(outcome.status);
    report.statusName = StatusName(outcome.status);
    report.message = WithDetail(outcome.message, outcome.detail);
    if (outcome.table) {
        report.stations = outcome.table->stationCount();
        report.results =
            ComputeDerivedResults(inputs, *outcome.table, outcome.flow, outcome.averageTemperature);
    }
    report.notes = outcome.notes;
    return report;
}

CaseReport RunCase(const StudyCase& study, char decimalSeparator) {
    const auto started = std::chrono::steady_clock::now();
    CaseReport report;
    try {
        CalculationInputs inputs;
        if (study.material)
            inputs.Material = *study.material;
        const RunOutcome outcome = RunFromTexts(study.texts, decimalSeparator, inputs);
        report = ReportOfRun(study, decimalSeparator, inputs, outcome);
    } catch (const std::exception& error) {
        report = ReportOf(study, decimalSeparator);
        report.end = CaseEnd::Internal;
        report.statusName = "internal-error";
        report.message = error.what();
    }
    report.milliseconds =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started)
            .count();
    return report;
}

std::optional<CalculationInputs> CaseInputs(const StudyCase& study, char decimalSeparator,
                                            std::string* rejection) {
    CalculationInputs inputs;
    if (study.material)
        inputs.Material = *study.material;
    const auto rejected = ReadValidCalculationInputs(study.texts, decimalSeparator, inputs);
    if (!rejected)
        return inputs;
    if (rejection)
        *rejection = WithDetail(rejected->message, rejected->detail);
    return std::nullopt;
}

CaseReport RejectedReport(const StudyCase& study, char decimalSeparator,
                          const std::string& message) {
    CaseReport report = ReportOf(study, decimalSeparator);
    report.status = RunStatus::Rejected;
    report.end = EndOf(RunStatus::Rejected);
    report.statusName = StatusName(RunStatus::Rejected);
    report.message = message;
    return report;
}

CaseReport NotRunReport(const StudyCase& study, char decimalSeparator) {
    CaseReport report = ReportOf(study, decimalSeparator);
    report.progress = CaseProgress::NotRun;
    report.statusName = kInterruptedStatus;
    report.message = "not run: the study was interrupted";
    return report;
}

unsigned WorkerCount(unsigned jobs, std::size_t cases, unsigned cores) {
    const unsigned known = std::max(1u, cores);
    const unsigned wanted = jobs == 0 ? known : jobs;
    const unsigned most = std::min(kMostWorkers, kWorkersPerCore * known);
    const std::size_t workers = std::min<std::size_t>({wanted, most, cases});
    return static_cast<unsigned>(std::max<std::size_t>(1, workers));
}

unsigned AvailableCores() {
    cpu_set_t cores;
    CPU_ZERO(&cores);
    if (sched_getaffinity(0, sizeof cores, &cores) == 0 && CPU_COUNT(&cores) > 0)
        return static_cast<unsigned>(CPU_COUNT(&cores));
    return std::thread::hardware_concurrency();
}

StudyTally RunStudy(const CaseSource& cases, const StudyOptions& options, const ReportSink& sink) {
    const std::size_t total = cases.size();
    StudyTally tally;
    const unsigned workers = WorkerCount(options.jobs, total, AvailableCores());
    // Reports wait for an earlier, slower case at most this far ahead of it.
    const std::size_t window = std::max<std::size_t>(1024, 64 * std::size_t{workers});

    std::mutex mutex;
    std::condition_variable emittedMore;
    std::size_t next = 0;    // the next case to start
    std::size_t emitted = 0; // cases handed to the sink
    std::map<std::size_t, CaseReport> waiting;
    // The first failure to file a report (no memory for it): the study stops as it would on a
    // signal, and the failure is thrown once every worker has ended.
    std::mutex failureMutex;
    std::exception_ptr failure;
    std::atomic<bool> failed{false};
    const auto stopRequested = [&] {
        return failed.load() || (options.stop != nullptr && options.stop->cancelled());
    };

    auto file = [&]() {
        for (;;) {
            std::size_t k;
            {
                std::unique_lock lock(mutex);
                // A signal cannot wake the condition, so the wait looks at the token now and then.
                while (!stopRequested() && next < total && next >= emitted + window)
                    emittedMore.wait_for(lock, std::chrono::milliseconds(50));
                if (stopRequested() || next >= total)
                    return;
                k = next++;
            }
            CaseReport report;
            int row = static_cast<int>(k) + 1; // until the case says otherwise
            try {
                const StudyCase study = cases.at(k);
                row = study.row;
                std::optional<CaseReport> earlier;
                if (options.finishedEarlier)
                    earlier = options.finishedEarlier(study);
                report = earlier ? std::move(*earlier) : RunCase(study, options.decimalSeparator);
            } catch (const std::exception& error) {
                report = InternalError(row, error.what());
            }
            const std::lock_guard lock(mutex);
            (report.progress == CaseProgress::FinishedEarlier ? tally.finishedEarlier
                                                              : tally.ran)++;
            waiting.emplace(k, std::move(report));
            bool more = false;
            for (auto at = waiting.find(emitted); at != waiting.end(); at = waiting.find(emitted)) {
                sink(at->second);
                waiting.erase(at);
                ++emitted;
                more = true;
            }
            if (more)
                emittedMore.notify_all();
        }
    };
    // An exception leaving a worker thread would end the program: it is kept instead.
    auto work = [&]() noexcept {
        try {
            file();
        } catch (...) {
            {
                const std::lock_guard lock(failureMutex);
                if (!failure)
                    failure = std::current_exception();
            }
            failed.store(true);
            emittedMore.notify_all();
        }
    };

    std::vector<std::thread> threads;
    threads.reserve(workers - 1);
    for (unsigned t = 1; t < workers; ++t) {
        try {
            threads.push_back(options.startThread ? options.startThread(work) : std::thread(work));
        } catch (const std::system_error&) {
            break; // the system has no more threads to give: the ones running share the study
        }
    }
    tally.plannedWorkers = workers;
    tally.workers = static_cast<unsigned>(threads.size()) + 1;
    work();
    for (std::thread& thread : threads)
        thread.join();
    if (failure)
        std::rethrow_exception(failure);

    // Every case started has finished and gone to the sink; the rest never started.
    for (std::size_t k = next; k < total; ++k) {
        try {
            sink(NotRunReport(cases.at(k), options.decimalSeparator));
        } catch (const std::exception& error) {
            sink(InternalError(static_cast<int>(k) + 1, error.what()));
        }
        ++tally.notRun;
    }
    tally.stopped = stopRequested();
    return tally;
}

StudyTally RunStudyIntoSummary(const CaseSource& cases, const StudyOptions& options,
                               const std::string& summaryPath, const ReportSink& sink) {
    std::string reason;
    std::optional<OutputFile> summary = OutputFile::Create(summaryPath, reason);
    if (!summary)
        throw OutputError("cannot write the summary " + summaryPath + ": " + reason);
    summary->Write(SummaryHeader());
    const StudyTally tally = RunStudy(cases, options, [&](const CaseReport& report) {
        summary->Write(SummaryLine(report));
        if (sink)
            sink(report);
    });
    summary->Close();
    return tally;
}

std::vector<CaseReport> RunCases(const std::vector<StudyCase>& cases, char decimalSeparator,
                                 unsigned jobs) {
    const CaseList list(cases);
    std::vector<CaseReport> reports;
    reports.reserve(cases.size());
    StudyOptions options;
    options.decimalSeparator = decimalSeparator;
    options.jobs = jobs;
    RunStudy(list, options, [&](const CaseReport& report) { reports.push_back(report); });
    return reports;
}

} // namespace quorvane
