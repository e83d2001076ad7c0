#pragma once
// Notes on how a run used its material, for a result that stands all the same: where the melt
// left the range the material holds in (temperature, wall shear rate, pressure), one note per
// quantity with how far it went and the first station, and which thermal values the run took
// from its inputs when the material gives none. The built-in material has no range and no
// thermal values of its own: it gets no notes.

#include "core/CalculationInputs.h"
#include "core/RunNote.h"
#include "core/StationTable.h"

#include <vector>

namespace quorvane {

RunNotes MaterialNotes(const CalculationInputs& inputs, const StationTable& table,
                       const std::vector<StationFlow>& flow);

} // namespace quorvane
