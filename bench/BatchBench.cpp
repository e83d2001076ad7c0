// Parameter studies: default-size cases written into a temporary directory, one worker
// against several. With C cores a study should take about one case's time x N / C; the
// whole tool adds the reading of its command line, the file checks, the summary and the
// success lines, which should cost little beside the cases.

#include "cli/batch/Batch.h"
#include "cli/batch/CaseEnding.h"
#include "core/CalculationInputs.h"
#include "core/StudyReport.h"
#include "core/StudyRunner.h"
#include "core/Sweep.h"
#include "support/TempDir.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace quorvane;

// `count` default cases, numbered as a sweep numbers them.
Sweep DefaultCases(const testing::TempDir& dir, int count) {
    FieldTexts base = DefaultFieldTexts('.');
    base[static_cast<std::size_t>(Field::SaveFileName)] = (dir.path() / "case.txt").string();
    return Sweep("flow-rate=103:103:" + std::to_string(count), base, '.');
}

// One default case: the unit of the study figures below.
void BM_DefaultCase(benchmark::State& state) {
    const testing::TempDir dir;
    const auto cases = DefaultCases(dir, 1);
    const StudyCase study = cases.at(0);
    for (auto _ : state) {
        const CaseReport report = RunCase(study, '.');
        if (report.status != RunStatus::Finished)
            state.SkipWithError(report.message.c_str());
    }
}
BENCHMARK(BM_DefaultCase)->Unit(benchmark::kMillisecond);

// range(0) cases on range(1) workers, each report formatted as a summary line.
void BM_Study(benchmark::State& state) {
    const testing::TempDir dir;
    const auto cases = DefaultCases(dir, static_cast<int>(state.range(0)));
    StudyOptions options;
    options.jobs = static_cast<unsigned>(state.range(1));
    for (auto _ : state) {
        std::size_t bytes = 0;
        int worst = cli::kExitFinished;
        RunStudy(cases, options, [&](const CaseReport& report) {
            bytes += SummaryLine(report).size();
            worst = std::max(worst, batch::ExitStatusOf(report));
        });
        benchmark::DoNotOptimize(bytes);
        if (worst != cli::kExitFinished)
            state.SkipWithError("a case did not finish");
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Study)
    ->ArgNames({"cases", "jobs"})
    ->Args({100, 1})
    ->Args({100, 2})
    ->Args({1000, 1})
    ->Args({1000, 2})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The whole tool on range(0) default cases with -j range(1): the file checks, the summary
// written a line at a time and the success lines (into a stream that drops them).
// items_per_second is the study's throughput in cases per second.
void BM_BatchTool(benchmark::State& state) {
    const testing::TempDir dir;
    const std::vector<std::string> args = {"quorvane-batch",
                                           "--sweep",
                                           "flow-rate=103:103:" + std::to_string(state.range(0)),
                                           "-j",
                                           std::to_string(state.range(1)),
                                           "-o",
                                           (dir.path() / "case.txt").string(),
                                           "--summary",
                                           (dir.path() / "summary.csv").string()};
    std::vector<const char*> argv;
    for (const std::string& arg : args)
        argv.push_back(arg.c_str());
    std::ostream dropped(nullptr);
    for (auto _ : state) {
        const int status = batch::RunBatch(static_cast<int>(argv.size()), argv.data(),
                                           batch::BatchEnvironment{}, dropped, dropped);
        if (status != cli::kExitFinished)
            state.SkipWithError("the study did not finish");
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_BatchTool)
    ->ArgNames({"cases", "jobs"})
    ->Args({10000, 1})
    ->Args({10000, 2})
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

} // namespace

BENCHMARK_MAIN();
