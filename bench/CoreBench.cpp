// Whole runs of the march for the default inputs and the largest grid, a default run with its
// result file, and the viscosity law alone. The counter `viscosity` is the number of
// evaluations per run.
//
// BM_CrossWlf* run the default case with a material of another law and shift.
//
// BM_TubeDefaultRun and BM_AnnulusDefaultRun run the gap solver on the default grid (20 layers,
// 50 divisions) with the built-in melt, the default walls and inlet, and a flow of the default
// run's wall shear rate (tube) or mean velocity (annulus): beside BM_DefaultRun they show what
// a round channel costs against the slit's march.
//
// BM_TubeRunWithFile and BM_AnnulusRunWithFile are BM_DefaultRunWithFile with the geometry's
// default sizes (a tube of 1 cm radius, an annulus from 1 to 1.5 cm, 50 cm long).
//
// BM_ViscosityFloor makes as many ViscosityAt calls as the largest grid's march makes
// evaluations, at temperatures and shear rates like the march's: no march can take less time
// than that, so BM_LargestGrid / BM_ViscosityFloor, both from the same run of this program,
// is the march's overhead over its viscosity law whatever else the machine is doing.

#include "core/FlowSolver.h"
#include "core/GapSolver.h"
#include "core/RunSequence.h"
#include "core/material/Quantity.h"
#include "core/material/SutMod.h"
#include "support/TempDir.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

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

// The floor of BM_LargestGrid: its count of viscosity evaluations as ViscosityAt calls. The
// arguments cycle through the march's range: temperatures between the walls' 280 and 290 degC
// and shear-rate magnitudes from 0 (the floor of the law) to the wall's 80 1/s.
void BM_ViscosityFloor(benchmark::State& state) {
    const std::int64_t count = quorvane::SolveSlitFlow(Inputs("100", "1000")).viscosityEvaluations;
    constexpr int kArguments = 4096;
    std::vector<double> temperatures(kArguments), rates(kArguments);
    for (int k = 0; k < kArguments; ++k) {
        temperatures[k] = 280.0 + 10.0 * ((k * 37) % kArguments) / kArguments;
        rates[k] = k % 64 == 0 ? 0.0 : 80.0 * ((k * 101) % kArguments) / kArguments;
    }
    for (auto _ : state) {
        for (std::int64_t call = 0; call < count; ++call) {
            const auto k = static_cast<std::size_t>(call % kArguments);
            benchmark::DoNotOptimize(
                quorvane::ViscosityAt(temperatures[k], rates[k], 13.8, 0.42, 0.3, 10370.0, -18.58));
        }
    }
    state.counters["viscosity"] = static_cast<double>(count);
}
BENCHMARK(BM_ViscosityFloor)->Unit(benchmark::kMillisecond);

// The whole run as the window performs it: head, march, tables, written to a file.
void BM_DefaultRunWithFile(benchmark::State& state) {
    const quorvane::testing::TempDir dir;
    quorvane::CalculationInputs in = Inputs("20", "50");
    in.SaveFileName = dir / "result.txt";
    for (auto _ : state) {
        const quorvane::RunOutcome outcome = quorvane::RunValidated(in, '.');
        if (outcome.status != quorvane::RunStatus::Finished)
            state.SkipWithError(outcome.message.c_str());
    }
}
BENCHMARK(BM_DefaultRunWithFile)->Unit(benchmark::kMillisecond);

// The same whole run with --geometry tube or annulus and that geometry's default sizes, as
// the batch tool performs it: beside BM_DefaultRunWithFile, what the geometry costs a user.
void RunGeometryWithFile(benchmark::State& state, const char* geometry) {
    const quorvane::testing::TempDir dir;
    quorvane::CalculationInputs in = Inputs("20", "50");
    in.Geometry = geometry;
    in.SaveFileName = dir / "result.txt";
    for (auto _ : state) {
        const quorvane::RunOutcome outcome = quorvane::RunValidated(in, '.');
        if (outcome.status != quorvane::RunStatus::Finished)
            state.SkipWithError(outcome.message.c_str());
    }
}
void BM_TubeRunWithFile(benchmark::State& state) {
    RunGeometryWithFile(state, "tube");
}
BENCHMARK(BM_TubeRunWithFile)->Unit(benchmark::kMillisecond);
void BM_AnnulusRunWithFile(benchmark::State& state) {
    RunGeometryWithFile(state, "annulus");
}
BENCHMARK(BM_AnnulusRunWithFile)->Unit(benchmark::kMillisecond);

// The default case with a Cross-WLF melt of about the built-in viscosity at 285 degC (a data
// sheet's polystyrene-like set: n 0.25, tau* 30.8 kPa, D1 3.4e11 Pa.s at D2 373.15 K, A1 25.7,
// A2 61.06 K), without and with a pressure dependence (D3 1.5e-7 K/Pa), which repeats the march
// until the inlet pressure settles.
quorvane::CalculationInputs CrossWlfInputs(double d3PerPascal) {
    quorvane::CalculationInputs in = Inputs("20", "50");
    quorvane::MaterialData m;
    m.name = "Cross-WLF benchmark melt";
    m.law = "cross-wlf";
    const double perPa = quorvane::UnitsOf(quorvane::Quantity::Stress).siToProgram; // gf/cm2 per Pa
    m.lawValues = {0.25, 3.08e4 * perPa, 3.4e11 * perPa, 373.15, d3PerPascal / perPa, 25.7, 61.06};
    in.Material = m;
    return in;
}

void BM_CrossWlfDefaultRun(benchmark::State& state) {
    RunMarch(state, CrossWlfInputs(0.0));
}
BENCHMARK(BM_CrossWlfDefaultRun)->Unit(benchmark::kMillisecond);

void BM_CrossWlfWithPressureDefaultRun(benchmark::State& state) {
    RunMarch(state, CrossWlfInputs(1.5e-7));
}
BENCHMARK(BM_CrossWlfWithPressureDefaultRun)->Unit(benchmark::kMillisecond);

// The default run's melt, walls and inlet on a round channel 50 cm long.
quorvane::GapFlowInputs GapInputs(const quorvane::GapGeometry& geometry, double flowRate) {
    const quorvane::CalculationInputs slit = Inputs("20", "50");
    quorvane::GapFlowInputs in;
    in.geometry = geometry;
    in.material = quorvane::BuiltInMaterial(slit.SutterbyEta0, slit.SutterbyA, slit.SutterbyB,
                                            slit.ShiftAA, slit.ShiftBB);
    in.flowRate = flowRate;
    in.density = slit.Density;
    in.specificHeat = slit.SpecificHeat;
    in.conductivity = slit.ThermalConductivity;
    in.inletTemperature = slit.InitialTemperature;
    in.walls[0].temperature = slit.WallTemperature1;
    in.walls[1].temperature = slit.WallTemperature2;
    in.layerCount = slit.LayerCount;
    in.divisionCount = slit.HeightDivisionCount;
    return in;
}

void RunGap(benchmark::State& state, const quorvane::GapFlowInputs& in) {
    std::int64_t evaluations = 0;
    for (auto _ : state) {
        auto result = quorvane::SolveGapFlow(in);
        evaluations = result.viscosityEvaluations;
        benchmark::DoNotOptimize(result.table.station(1).pressure);
    }
    state.counters["viscosity"] = static_cast<double>(evaluations);
}

// A tube of radius 0.5 cm whose apparent wall shear rate 4 Q / (pi R^3) is the slit's 6 Q /
// (W H^2) of the default run, 43.6 1/s.
void BM_TubeDefaultRun(benchmark::State& state) {
    RunGap(state, GapInputs(quorvane::TubeGeometry(0.5, 50.0), 4.28));
}
BENCHMARK(BM_TubeDefaultRun)->Unit(benchmark::kMillisecond);

// An annulus with the slit's opening of 0.32 cm between radii of 2 and 2.32 cm and the default
// run's mean velocity of 2.33 cm/s.
void BM_AnnulusDefaultRun(benchmark::State& state) {
    RunGap(state, GapInputs(quorvane::AnnulusGeometry(2.0, 2.32, 50.0), 10.12));
}
BENCHMARK(BM_AnnulusDefaultRun)->Unit(benchmark::kMillisecond);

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
