#pragma once
// The march down the slit: at every station the pressure gradient that carries the flow rate
// with the local viscosities, then one energy step to the next station's temperatures.

#include "core/CalculationInputs.h"
#include "core/LinEq.h"
#include "core/MarchWatch.h"
#include "core/RunNote.h"
#include "core/SolverSettings.h"
#include "core/StationTable.h"
#include "core/StationTally.h"
#include "core/material/Models.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace quorvane {

inline constexpr int kMaxNodes = 101;
inline constexpr int kMaxStations = 1001;

using NodeProfile = std::array<double, kMaxNodes + 1>; // 1-based, entry 0 unused

// The two remembered points of one iteration for BracketedSecantStep: the latest value with a
// positive residual and the latest with a negative one. A residual of -1 (positive side) or
// +1 (negative side) marks a side not seen since the last reset.
struct SecantPoints {
    double uPos = 0, rPos = -1.0;
    double uNeg = 0, rNeg = +1.0;
    void reset() {
        rPos = -1.0;
        rNeg = +1.0;
    }
};

// Grid and reference quantities, fixed by InitializeMarch for the whole run.
struct MarchConstants {
    int NodeCount = 0;         // LayerCount + 1; node 1 lies on wall 1, the last on wall 2
    int StationCount = 0;      // HeightDivisionCount + 1; station 1 is the inlet
    int InteriorNodeCount = 0; // LayerCount - 1, the unknowns of the energy step
    int MidNode = 0;           // LayerCount / 2 + 1; its velocity scales the wall-2 test
    int LayerCount = 0;
    double LayerSpacing = 0;         // dy, cm
    double HeightStep = 0;           // dz, cm
    double MeanVelocity = 0;         // Vm = FlowRate / (SlitWidth * SlitOpening), cm/s
    double PeakVelocity = 0;         // Vp = 1.5 Vm, peak of the Newtonian parabola, cm/s
    double ReferenceShearRate = 0;   // gamma_ref = 2 Vp / H, 1/s
    double ReferenceViscosity = 0;   // eta_ref at the inlet temperature and gamma_ref, gf.s/cm2
    double ReferenceShearStress = 0; // tau_ref = eta_ref gamma_ref, gf/cm2
    double ShearRateStep = 0;        // 0.1 gamma_ref, 1/s, positive
    double StressStep = 0;           // 0.1 tau_ref, gf/cm2, positive
    double GradientStep = 0;         // 0.1 G0, gf/cm2 per cm, negative like the gradient
};

// The node profiles of the current station and the two iterated scalars. The shear rates,
// the gradient and the wall stress carry over from pass to pass and station to station, so
// that every iteration starts where the previous one ended.
struct NodeProfiles {
    NodeProfile NodeTemperature{};     // degC, the profile the flow is solved with
    NodeProfile UpstreamTemperature{}; // degC, the old level of the energy step
    NodeProfile NodeShearRate{};       // dV/dy, 1/s, signed: positive where V grows from wall 1
    NodeProfile NodeViscosity{};       // gf.s/cm2, at T and the magnitude of the shear rate
    NodeProfile NodeShearStress{};     // gf/cm2
    NodeProfile NodeVelocity{};        // cm/s, positive downstream
    // aT at each node's temperature: it depends on the temperature alone, so it is worked out
    // once whenever NodeTemperature changes rather than at every viscosity evaluation.
    NodeProfile NodeShiftFactor{};
    // The shift factor and shear-rate magnitude of each node's last viscosity evaluation, whose
    // result NodeViscosity holds. A node's iteration starts at the shear rate the previous one
    // ended with, so while the temperatures stay, its first viscosity is that one again.
    NodeProfile EvaluatedShiftFactor{};
    NodeProfile EvaluatedShearRate{}; // InitializeMarch: -1, no magnitude, until evaluated
    double PressureGradient = 0;      // G, gf/cm2 per cm, negative
    double WallShearStress = 0;       // tau0 at wall 1, gf/cm2
};

// The energy step's linear system, rebuilt at every station. The step writes the band and
// right-hand side here, and the linear solver eliminates from it directly.
struct EnergyStepWorkspace {
    TridiagonalSystem System;
    EquationVector Solution{};
};

// The viscosity of a run's melt: its material's, or the built-in law with the inputs' five
// material fields when it names none.
ViscosityModel BuildMeltModel(const CalculationInputs& in);

struct SolverState {
    // Without a model the state builds its melt's own from `in`.
    explicit SolverState(const CalculationInputs& in, const SolverSettings& set = {},
                         const ViscosityModel* melt = nullptr)
        : inputs(in), settings(set),
          ownModel(melt ? std::nullopt : std::optional<ViscosityModel>(BuildMeltModel(in))),
          model(melt ? melt : &*ownModel) {}
    const CalculationInputs& inputs;
    const SolverSettings settings;
    const std::optional<ViscosityModel> ownModel;
    // The melt's viscosity, never null.
    const ViscosityModel* model;
    // Gauge pressure above the outlet at each station (1-based), gf/cm2, for a viscosity that
    // depends on it: the pressures of the previous march, zero in the first.
    std::vector<double> StationPressure;

    MarchConstants constants;
    NodeProfiles profiles;
    EnergyStepWorkspace energy;

    int Station = 0; // the station being solved, for fault reports and notes
    std::int64_t ViscosityEvaluations = 0;
    // Stations at which a wall iteration stopped at its pass limit.
    StationTally WallPassLimitStations;
    // Stations at which a middle velocity of exactly zero had the wall test scaled by the
    // largest velocity instead.
    StationTally MidNodeZeroStations;
};

// Fills the run constants and the uniform inlet state.
void InitializeMarch(SolverState& s);

// One correction of an iterated value u with residual r (non-zero) and step h: a fixed step
// towards the root until both signs of the residual have been seen, then the root of the
// straight line through the latest point on each side.
double BracketedSecantStep(double u, double r, double h, SecantPoints& points);

// Makes the shear rate and viscosity of node i carry the node's shear stress. Arithmetic
// faults stay in the floating-point flags for the caller to check; a node that passes the
// evaluation cap throws NonConvergence (or ArithmeticFault, if a fault kept it going).
void SolveNodeShearRate(SolverState& s, int i);

// For the current pressure gradient: stress, shear rate, viscosity and velocity at every node,
// iterating the wall stress until the velocity at wall 2 vanishes. A call that reaches the pass
// limit of the settings keeps its last pass and is tallied for the run's notes.
void SolveVelocityProfile(SolverState& s);

// Volumetric flow rate of the current velocity profile, cm3/s.
double IntegrateFlowRate(const SolverState& s);

// Adjusts the pressure gradient until the profile carries the flow rate within tolerance.
void MatchFlowRate(SolverState& s);

// Advances the temperature profile by one height step (Crank-Nicolson in conduction).
void AdvanceTemperature(SolverState& s);

struct MarchResult {
    std::unique_ptr<StationTable> table; // pressures referred to the outlet, kgf/cm2
    std::int64_t viscosityEvaluations = 0;
    RunNotes notes;                // what the user should know about the result
    std::vector<StationFlow> flow; // one per station, the inlet first
    // The flow-averaged outlet temperature of the gap solver, which weighs each cell by its
    // area; the slit's march leaves it empty and FlowAveragedTemperature gives it.
    std::optional<double> mixingCupTemperature;
};

// The whole march for validated inputs, with the record's material (or the built-in law). A
// viscosity that depends on pressure repeats the march until the inlet pressure settles.
// Throws ArithmeticFault, NonConvergence or OutsideModelRange, and
// std::invalid_argument for settings no iteration could work with; JobCancelled when `watch`
// stops it.
MarchResult SolveSlitFlow(const CalculationInputs& inputs, const SolverSettings& settings = {},
                          const MarchWatch& watch = {});

} // namespace quorvane
