#pragma once
// The temperature shifts a material can name. Adding one is one file defining its
// ShiftDefinition and one line in the table of core/material/Models.cpp.

#include "core/material/TemperatureShift.h"

namespace quorvane {

const ShiftDefinition& ArrheniusAABBShiftDefinition();
const ShiftDefinition& ArrheniusShiftDefinition();
const ShiftDefinition& WlfShiftDefinition();
const ShiftDefinition& ExponentialShiftDefinition();
const ShiftDefinition& NoShiftDefinition();

// A WLF shift whose reference temperature rises with the local pressure, t_ref + perPressure *
// pressure: the form of Cross-WLF data sheets (T* = D2 + D3 p).
std::unique_ptr<TemperatureShift> MakeWlfShift(double c1, double c2, double tRef,
                                               double perPressure);

// The smallest c2 of a WLF shift referred to `tRef` that keeps it defined at every measured
// temperature, the lowest being `lowestTemperature` (degC): its singular temperature
// t_ref - c2 stays a margin below the data.
double LowestWlfC2(double tRef, double lowestTemperature);

} // namespace quorvane
