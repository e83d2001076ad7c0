#pragma once
// A material as a run uses it: a law of shear thinning and a temperature shift, named as
// material files name them, with their coefficients in the program's units, and optionally
// the melt's thermal properties. A value type: each run holds its own copy.

#include "core/material/MaterialRange.h"
#include "core/material/Parameter.h"
#include "core/material/WallSlip.h"

#include <array>
#include <optional>
#include <string>

namespace quorvane {

struct MaterialData {
    std::string name;   // one line, as the material file gives it
    std::string source; // where the numbers come from
    // A law's name ("cross", ...) or a combined model written as on a data sheet
    // ("cross-wlf"); its coefficients in the order of its parameter list.
    std::string law;
    ParameterValues lawValues;
    // The shift's name; empty for a combined model, which holds its own.
    std::string shift;
    ParameterValues shiftValues;
    // Thermal properties in g/cm3, cal/g.degC and cal/cm.s.degC, when the file gives them.
    std::optional<double> density;
    std::optional<double> specificHeat;
    std::optional<double> conductivity;
    // Where the material holds, when the file says.
    std::optional<MaterialRange> range;
    // How the melt slips at the walls, in the program's units; none unless the file's [slip]
    // table names a law.
    WallSlip slip;

    bool operator==(const MaterialData&) const;
};

// The thermal properties a material may give, as material files name them, with their
// quantities (hence units), where MaterialData holds them and what they are. Each must be
// above 0 when given.
struct ThermalProperty {
    std::string_view key;
    Quantity quantity;
    std::optional<double> MaterialData::*member;
    std::string_view meaning;
};
inline constexpr std::array<ThermalProperty, 3> kThermalProperties = {{
    {"density", Quantity::Density, &MaterialData::density, "density of the melt"},
    {"specific_heat", Quantity::SpecificHeat, &MaterialData::specificHeat,
     "specific heat of the melt"},
    {"conductivity", Quantity::Conductivity, &MaterialData::conductivity,
     "thermal conductivity of the melt"},
}};

// The combination of the original program: the Sutterby law with its own Arrhenius shift,
// without slip. A run with it writes the result file exactly as the program always has.
bool IsBuiltInCombination(const MaterialData& material);

} // namespace quorvane
