#pragma once
// The march down the slit: at every station the pressure gradient that carries the flow rate
// with the local viscosities, then one energy step to the next station's temperatures.

#include "core/CalculationInputs.h"
#include "core/LinEq.h"
#include "core/StationTable.h"

#include <array>
#include <cstdint>
#include <memory>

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

// Caps that keep a run from hanging when an iteration cannot meet its tolerance. They lie far
// above what converging runs need, so they never change a converging run's result.
inline constexpr int kMaxNodeEvaluations = 10000;
inline constexpr int kMaxFlowRatePasses = 1000;

struct SolverState {
    explicit SolverState(const CalculationInputs& in) : inputs(in) {}
    const CalculationInputs& inputs;

    // Grid and run constants.
    int NodeCount = 0, StationCount = 0, InteriorNodeCount = 0, MidNode = 0, LayerCount = 0;
    double LayerSpacing = 0;         // dy, cm
    double HeightStep = 0;           // dz, cm
    double MeanVelocity = 0;         // Vm, cm/s
    double PeakVelocity = 0;         // Vp, cm/s
    double ReferenceShearRate = 0;   // 1/s
    double ReferenceViscosity = 0;   // gf.s/cm2
    double ReferenceShearStress = 0; // tau_ref, gf/cm2
    double ShearRateStep = 0;        // 1/s, positive
    double StressStep = 0;           // gf/cm2, positive
    double GradientStep = 0;         // gf/cm2 per cm, negative like the gradient

    // Node profiles of the current station.
    NodeProfile NodeTemperature{};
    NodeProfile UpstreamTemperature{};
    NodeProfile NodeShearRate{}; // signed dV/dy
    NodeProfile NodeViscosity{};
    NodeProfile NodeShearStress{};
    NodeProfile NodeVelocity{};
    // aT at each node's temperature: it depends on the temperature alone, so it is worked out
    // once whenever NodeTemperature changes rather than at every viscosity evaluation.
    NodeProfile NodeShiftFactor{};

    double PressureGradient = 0; // G, gf/cm2 per cm, negative
    double WallShearStress = 0;  // tau0 at wall 1, gf/cm2

    int Station = 0; // the station being solved, for fault reports

    // The energy step's system; only the tridiagonal band is ever written.
    EquationMatrix Matrix{};
    EquationMatrix Work{};
    EquationVector Rhs{};
    EquationVector Solution{};

    std::int64_t ViscosityEvaluations = 0;
};

// Fills the run constants and the uniform inlet state.
void InitializeMarch(SolverState& s);

// One correction of an iterated value u with residual r (non-zero) and step h: a fixed step
// towards the root until both signs of the residual have been seen, then the root of the
// straight line through the latest point on each side.
double BracketedSecantStep(double u, double r, double h, SecantPoints& points);

// Makes the shear rate and viscosity of node i carry the node's shear stress.
void SolveNodeShearRate(SolverState& s, int i);

// For the current pressure gradient: stress, shear rate, viscosity and velocity at every node,
// iterating the wall stress until the velocity at wall 2 vanishes (at most 34 passes).
void SolveVelocityProfile(SolverState& s);

// Volumetric flow rate of the current velocity profile, cm3/s.
double IntegrateFlowRate(const SolverState& s);

// Adjusts the pressure gradient until the profile carries the flow rate within 0.5 %.
void MatchFlowRate(SolverState& s);

// Advances the temperature profile by one height step (Crank-Nicolson in conduction).
void AdvanceTemperature(SolverState& s);

struct MarchResult {
    std::unique_ptr<StationTable> table; // pressures referred to the outlet, kgf/cm2
    std::int64_t viscosityEvaluations = 0;
};

// The whole march for validated inputs. Throws ArithmeticFault or NonConvergence.
MarchResult SolveSlitFlow(const CalculationInputs& inputs);

} // namespace quorvane
