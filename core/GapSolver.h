#pragma once
// The march down a slit, a tapered slit, a tube or an annulus, with or without wall slip: at
// each station the flow that carries the flow rate at the local temperatures
// (core/GapMomentum.h), then an energy step to the next station (core/GapEnergy.h).
//
// Along the flow the energy steps are Crank-Nicolson, second order. The first steps from the
// inlet, where the walls' temperature meets the melt's suddenly, are each taken as two implicit
// half steps that damp what Crank-Nicolson would leave oscillating; there the flow and the
// temperatures are repeated until they agree. Every later step extrapolates the flow of the
// new station from the three before (the cross-stream flow needs it to third order), takes a
// step, solves the new station's flow at the temperatures found and takes the step again with
// that flow: the station's flow is then the one of its temperatures to third order in the step,
// and the enthalpy balance holds between each pair of stations.

#include "core/GapFlowInputs.h"
#include "core/GapSolverSettings.h"
#include "core/GapTable.h"
#include "core/RunNote.h"

#include <cstdint>

namespace quorvane {

struct GapFlowResult {
    GapTable table;
    RunNotes notes;
    std::int64_t viscosityEvaluations = 0;
};

// The whole march. A viscosity that depends on pressure repeats it until the inlet pressure
// settles. Throws std::invalid_argument with CheckGapFlowInputs's message for inputs it
// refuses, or naming the setting; ArithmeticFault, NonConvergence or OutsideModelRange as the
// slit's march does.
GapFlowResult SolveGapFlow(const GapFlowInputs& inputs, const GapSolverSettings& settings = {});

} // namespace quorvane
