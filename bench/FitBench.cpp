// Fitting a material to rheometer data: 40 points (four temperatures of ten rates, 3 %
// scatter) for the combinations a capillary and a rotational rheometer give, and 160 points
// to show how the time grows with the data. The counter `starts` is the number of starting
// points tried before three agreed.

#include "core/fit/MaterialFit.h"
#include "support/SyntheticMeasurements.h"

#include <benchmark/benchmark.h>

namespace {

using quorvane::FitMaterial;
using quorvane::FitOptions;
using quorvane::testing::SyntheticPlan;

SyntheticPlan CrossWlf(int perTemperature) {
    SyntheticPlan plan;
    plan.material = quorvane::testing::CrossWlfMelt();
    plan.temperatures = {180, 200, 220, 240};
    plan.lowestRate = 10;
    plan.highestRate = 1e4;
    plan.perTemperature = perTemperature;
    plan.scatter = 0.03;
    return plan;
}

SyntheticPlan CarreauYasudaArrhenius() {
    SyntheticPlan plan;
    plan.material = quorvane::testing::CarreauYasudaArrheniusMelt();
    plan.temperatures = {170, 190, 210, 230};
    plan.lowestRate = 0.1;
    plan.highestRate = 1000;
    plan.scatter = 0.03;
    plan.seed = 3;
    plan.kind = quorvane::MeasurementKind::Oscillatory;
    return plan;
}

void Fit(benchmark::State& state, const SyntheticPlan& plan) {
    const quorvane::MeasurementSet data = quorvane::testing::Synthesize(plan);
    FitOptions options;
    options.law = plan.material.law;
    options.shift = plan.material.shift;
    int starts = 0;
    for (auto _ : state) {
        const quorvane::FitResult result = FitMaterial(data, options);
        starts = result.startingPoints;
        benchmark::DoNotOptimize(result.rmsRelativeError);
    }
    state.counters["points"] = static_cast<double>(data.points.size());
    state.counters["starts"] = starts;
}

void BM_FitCrossWlf40(benchmark::State& state) {
    Fit(state, CrossWlf(10));
}
BENCHMARK(BM_FitCrossWlf40)->Unit(benchmark::kMillisecond);

void BM_FitCarreauYasudaArrhenius40(benchmark::State& state) {
    Fit(state, CarreauYasudaArrhenius());
}
BENCHMARK(BM_FitCarreauYasudaArrhenius40)->Unit(benchmark::kMillisecond);

void BM_FitCrossWlf160(benchmark::State& state) {
    Fit(state, CrossWlf(40));
}
BENCHMARK(BM_FitCrossWlf160)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
