// Whole runs of the march (no file output) for the default inputs and the largest grid, and
// the viscosity law alone. The counter `viscosity` is the number of evaluations per run.

#include "core/FlowSolver.h"
#include "core/RunSequence.h"
#include "core/SutMod.h"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace {

quorvane::CalculationInputs Inputs(const char* layers, const char* divisions) {
    quorvane::FieldTexts texts = quorvane::DefaultFieldTexts('.');
    texts[static_cast<int>(quorvane::Field::LayerCount)] = layers;
    texts[static_cast<int>(quorvane::Field::HeightDivisionCount)] = divisions;
    quorvane::CalculationInputs in;
    quorvane::ReadCalculationInputs(texts, '.', in);
    return in;
}

void RunMarch(benchmark::State& state, const quorvane::CalculationInputs& in) {
    std::int64_t evaluations = 0;
    for (auto _ : state) {
        auto result = quorvane::SolveSlitFlow(in);
        evaluations = result.viscosityEvaluations;
        benchmark::DoNotOptimize(result.table->pressure(1));
    }
    state.counters["viscosity"] = static_cast<double>(evaluations);
}

void BM_DefaultRun(benchmark::State& state) {
    RunMarch(state, Inputs("20", "50"));
}
BENCHMARK(BM_DefaultRun)->Unit(benchmark::kMillisecond);

void BM_LargestGrid(benchmark::State& state) {
    RunMarch(state, Inputs("100", "1000"));
}
BENCHMARK(BM_LargestGrid)->Unit(benchmark::kMillisecond);

// The whole run as the window performs it: head, march, tables, written to a file.
void BM_DefaultRunWithFile(benchmark::State& state) {
    quorvane::CalculationInputs in = Inputs("20", "50");
    in.SaveFileName = (std::filesystem::temp_directory_path() / "quorvane-bench.txt").string();
    for (auto _ : state) {
        const quorvane::RunOutcome outcome = quorvane::RunValidated(in, '.');
        if (outcome.status != quorvane::RunStatus::Finished)
            state.SkipWithError(outcome.message.c_str());
    }
    std::filesystem::remove(in.SaveFileName);
}
BENCHMARK(BM_DefaultRunWithFile)->Unit(benchmark::kMillisecond);

void BM_ViscosityAt(benchmark::State& state) {
    double g = 1.0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(quorvane::ViscosityAt(285.0, g, 13.8, 0.42, 0.3, 10370.0, -18.58));
        g += 0.001;
    }
}
BENCHMARK(BM_ViscosityAt);

} // namespace

BENCHMARK_MAIN();
