#pragma once
// A law and a shift that make one model together, built by the model itself:
//   - a model that data sheets give as one set and material files name as their law
//     ("cross-wlf"), with parameters of its own and no shift;
//   - a pairing of a law with a shift that behaves otherwise than the two apart, which
//     material files write as that law and that shift, each with its own parameters (the
//     built-in Sutterby law with its own Arrhenius shift).

#include "core/material/Parameter.h"
#include "core/material/TemperatureShift.h"
#include "core/material/ViscosityLaw.h"
#include "core/material/ViscosityModel.h"

#include <span>
#include <string_view>

namespace quorvane {

struct CombinedDefinition {
    std::string_view name;
    std::string_view formula; // for help texts and dialogs
    // A model named as one: its parameters. Empty for a pairing.
    std::span<const ParameterInfo> parameters = {};
    // A pairing: the law and the shift that, named together, make it. Null for a model named
    // as one.
    const LawDefinition* pairedLaw = nullptr;
    const ShiftDefinition* pairedShift = nullptr;
    // Builds the model from values in the program's units that the caller has checked: a
    // model named as one from its own values (and no shift values), a pairing from its law's
    // and its shift's.
    ViscosityModel (*build)(const ParameterValues& lawValues, const ParameterValues& shiftValues);
};

} // namespace quorvane
