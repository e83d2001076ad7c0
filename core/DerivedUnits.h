#pragma once
// The units a window shows derived results in: the program's own (pressure in kgf/cm2, stress
// in gf/cm2, power in cal/s) or SI with the pressure in MPa or in bar (stress in Pa, power in
// W). Temperatures stay in degC and their differences in K, lengths in cm as the inputs give
// them, shear rates in 1/s and times in s, in either. The core gives each quantity in one unit
// (kDerivedQuantities, the batch tool's columns); the windows and reports convert from it.
// Texts are UTF-8 ("°C" for degrees Celsius).

#include "core/DerivedResults.h"

#include <string>
#include <string_view>

namespace quorvane {

struct DerivedUnits {
    enum class System { Program, SI };
    enum class Pressure { MPa, Bar };
    System system = System::Program;
    Pressure siPressure = Pressure::MPa; // used in SI only

    bool operator==(const DerivedUnits&) const = default;
};

// The unit a value of `kind` is shown in ("kgf/cm2", "\u00B0C").
std::string UnitText(DerivedKind kind, DerivedUnits units);

// The unit `quantity` is computed in, as a goal seek's target and the batch tool take it.
std::string CoreUnitText(const DerivedQuantity& quantity);

// `value`, in the quantity's core unit, in `units`.
double ConvertedValue(const DerivedQuantity& quantity, double value, DerivedUnits units);

// The caption of `quantity` with its unit in brackets, for a summary row or a choice.
std::string DerivedQuantityText(const DerivedQuantity& quantity, std::string_view unit);

// How the settings file keeps a choice of units ("program", "si-mpa", "si-bar"); any other text
// reads as the program's units.
std::string UnitsKey(DerivedUnits units);
DerivedUnits UnitsFromKey(std::string_view key);

} // namespace quorvane
