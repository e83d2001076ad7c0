#pragma once
// Running the cases of a study side by side, each with its own input record and solver state,
// and handing their reports on in case order as soon as all earlier cases are done.

#include "core/CaseSource.h"
#include "core/StudyCase.h"
#include "core/StudyReport.h"
#include "core/base/LongJob.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace quorvane {

// Runs one case with its own input record.
CaseReport RunCase(const StudyCase& study, char decimalSeparator);

// The report of a case that ran with `inputs` and ended as `outcome` (without its run time).
CaseReport ReportOfRun(const StudyCase& study, char decimalSeparator,
                       const CalculationInputs& inputs, const RunOutcome& outcome);

// The record a case runs with (its material included), converted and validated; nothing when
// a text does not convert or a value fails its test, with the message a run would give in
// `rejection` when that is not null.
std::optional<CalculationInputs> CaseInputs(const StudyCase& study, char decimalSeparator,
                                            std::string* rejection = nullptr);

// The report a case's run would give when its inputs are rejected.
CaseReport RejectedReport(const StudyCase& study, char decimalSeparator,
                          const std::string& message);

// The report of a case that an interrupted study did not start.
CaseReport NotRunReport(const StudyCase& study, char decimalSeparator);

// The most workers a study runs: more threads than cores only share the cores, and a
// thousand threads would only cost memory.
inline constexpr unsigned kWorkersPerCore = 4;
inline constexpr unsigned kMostWorkers = 256;

// The workers for `jobs` requested (0: one per core) with `cores` to run on (0 when unknown)
// and `cases` to run: at least 1, at most one per case, kWorkersPerCore per core and
// kMostWorkers.
unsigned WorkerCount(unsigned jobs, std::size_t cases, unsigned cores);

// The cores this process may run on (its CPU affinity, which a batch scheduler narrows to the
// job's allocation), or the hardware threads when that cannot be read; 0 when unknown.
unsigned AvailableCores();

// Starts a worker thread; throws std::system_error when the system has no thread to give.
using ThreadStarter = std::function<std::thread(std::function<void()>)>;

struct StudyOptions {
    char decimalSeparator = '.';
    unsigned jobs = 0; // 0: one per available core
    // When set, the report of a case an earlier study finished (a resumed study), or nothing
    // when the case must run; called on the worker threads.
    std::function<std::optional<CaseReport>(const StudyCase&)> finishedEarlier = {};
    // Set to stop starting cases: running cases finish, and the cases not started are
    // reported as not run. May be null.
    const CancelToken* stop = nullptr;
    // How worker threads are started; empty for std::thread.
    ThreadStarter startThread = {};
};

// Called with each report in case order; calls never overlap. It must not throw: it runs on
// the worker threads.
using ReportSink = std::function<void(const CaseReport&)>;

struct StudyTally {
    std::size_t ran = 0;
    std::size_t finishedEarlier = 0;
    std::size_t notRun = 0;
    unsigned plannedWorkers = 0; // WorkerCount's answer
    unsigned workers = 0;        // those that could be started
    bool stopped = false;        // the stop token was set while the study ran
};

// Runs every case of `cases` on up to WorkerCount(jobs, cases, AvailableCores()) workers (the
// calling thread among them).
// A worker that cannot be started leaves the study to fewer workers. Each report goes to
// `sink` once every earlier case has gone, so the sink sees the study in case order while
// it runs; a case is not started more than a bounded number of cases ahead of the first one
// unfinished, so that the reports waiting for it stay few. When a report cannot be filed (no
// memory for it, a sink that throws) no more cases start, and the exception is thrown once
// the cases running have ended; the reports given to `sink` before it stand.
StudyTally RunStudy(const CaseSource& cases, const StudyOptions& options, const ReportSink& sink);

// Runs the study as RunStudy does and writes its summary to `summaryPath` (created or
// replaced): the header, then each report's line as the sink sees it, so that an interrupted
// study's summary holds the cases finished and marks the others. Each report also goes to
// `sink` (may be empty). Throws OutputError when the summary cannot be created or written
// (the study does not start, or stops starting cases).
StudyTally RunStudyIntoSummary(const CaseSource& cases, const StudyOptions& options,
                               const std::string& summaryPath, const ReportSink& sink = {});

// Runs the cases and returns their reports in their order.
std::vector<CaseReport> RunCases(const std::vector<StudyCase>& cases, char decimalSeparator,
                                 unsigned jobs);

} // namespace quorvane
