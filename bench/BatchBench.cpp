// Parameter studies: N default-size cases written into a temporary directory, one worker
// against several. With C cores a study should take about one case's time x N / C.

#include "cli/Study.h"
#include "cli/StudyReport.h"
#include "cli/Sweep.h"
#include "core/CalculationInputs.h"
#include "tests/support/TempDir.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

using namespace quorvane;

std::vector<batch::StudyCase> DefaultCases(const testing::TempDir& dir, int count) {
    FieldTexts base = DefaultFieldTexts('.');
    base[static_cast<std::size_t>(Field::SaveFileName)] = (dir.path() / "case.txt").string();
    std::vector<batch::StudyCase> cases;
    for (int k = 1; k <= count; ++k) {
        batch::StudyCase study{k, base};
        study.texts[static_cast<std::size_t>(Field::SaveFileName)] =
            batch::NumberedFileName(base[static_cast<std::size_t>(Field::SaveFileName)], k, 4);
        cases.push_back(std::move(study));
    }
    return cases;
}

// One default case: the unit of the study figures below.
void BM_DefaultCase(benchmark::State& state) {
    const testing::TempDir dir;
    const auto cases = DefaultCases(dir, 1);
    for (auto _ : state) {
        const batch::CaseReport report = batch::RunCase(cases.front(), '.');
        if (report.status != RunStatus::Finished)
            state.SkipWithError(report.message.c_str());
    }
}
BENCHMARK(BM_DefaultCase)->Unit(benchmark::kMillisecond);

// range(0) cases on range(1) workers.
void BM_Study(benchmark::State& state) {
    const testing::TempDir dir;
    const auto cases = DefaultCases(dir, static_cast<int>(state.range(0)));
    const auto jobs = static_cast<unsigned>(state.range(1));
    for (auto _ : state) {
        const auto reports = batch::RunCases(cases, '.', jobs);
        if (batch::WorstExitStatus(reports) != batch::kExitFinished)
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

} // namespace

BENCHMARK_MAIN();
