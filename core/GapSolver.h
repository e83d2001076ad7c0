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
// and the enthalpy balance holds between each pair of stations. The first of these steps, whose
// extrapolation reaches back to the inlet, repeats flow and step until they agree instead.
//
// The Graetz problem (a viscosity that does not follow the temperature) converges at second
// order along the flow. Where the viscosity follows the temperature and the walls' differ from
// the inlet's, the thermal boundary layer at the inlet is thinner than a layer over the first
// steps, and the outlet temperature was seen converging at about first order along the flow on
// the grids of a run (the 300/260 degC slit on 40 layers: 0.008, 0.004, 0.002, 0.001 K per
// halving from 25 divisions on), well below the error across the gap.

#include "core/GapFlowInputs.h"
#include "core/GapSolverSettings.h"
#include "core/GapTable.h"
#include "core/MarchWatch.h"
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
// slit's march does; JobCancelled when `watch` stops it.
GapFlowResult SolveGapFlow(const GapFlowInputs& inputs, const GapSolverSettings& settings = {},
                           const MarchWatch& watch = {});

} // namespace quorvane
