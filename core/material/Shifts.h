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

// A WLF shift whose reference temperature in the numerator rises with the local pressure, as
// Cross-WLF data sheets write it: exp(-c1 (T - t_ref - perPressure p) / (c2 + T - t_ref)), that
// is T* = D2 + D3 p with the sheet's A2~ as c2 (the denominator holds no pressure).
std::unique_ptr<TemperatureShift> MakeWlfShift(double c1, double c2, double tRef,
                                               double perPressure);

// The smallest c2 of a WLF shift referred to `tRef` that keeps it defined at every measured
// temperature, the lowest being `lowestTemperature` (degC): its singular temperature
// t_ref - c2 stays a margin below the data.
double LowestWlfC2(double tRef, double lowestTemperature);

} // namespace quorvane
