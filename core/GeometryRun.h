#pragma once
// The march a run takes. A slit whose melt sticks to its walls takes the slit's own march
// (core/FlowSolver.h), which writes the result file exactly as the program always has; a
// tapered slit, a tube, an annulus and any run with wall slip take the gap solver
// (core/GapSolver.h), whose table is laid out as the slit's for the result file and the
// derived results: node 1 on wall 1 (a tube: on its axis), the last node on wall 2.

#include "core/CalculationInputs.h"
#include "core/FlowSolver.h"
#include "core/GapFlowInputs.h"
#include "core/GapSolver.h"
#include "core/SolverSettings.h"

namespace quorvane {

// True when the run takes the slit's own march: a slit without slip.
bool TakesSlitMarch(const CalculationInputs& inputs);

// The gap solver's inputs for a validated record: its geometry, its material (the built-in
// one from the five fields when it has none), the thermal fields, the walls (a tube's one wall
// is the solver's wall 2, at WallTemperature) with the material's slip, and the grid.
GapFlowInputs GapFlowInputsOf(const CalculationInputs& inputs);

// The gap solver's result in the slit's tables: pressures in kgf/cm2 above the outlet, and the
// flow-averaged outlet temperature it found.
MarchResult MarchOfGapResult(const GapFlowResult& result);

// The run's march for validated inputs, watched by `watch`: SolveSlitFlow with `settings`, or
// the gap solver with its own settings. Throws what they throw.
MarchResult SolveRunFlow(const CalculationInputs& inputs, const SolverSettings& settings = {},
                         const MarchWatch& watch = {});

// The flow-averaged outlet temperature of a march, degC.
double OutletAverageTemperature(const MarchResult& march);

} // namespace quorvane
