#pragma once
// Laws, shifts and combined models by name, and the viscosity model of a run built from a
// material.

#include "core/material/Combined.h"
#include "core/material/Laws.h"
#include "core/material/MaterialData.h"
#include "core/material/Shifts.h"
#include "core/material/ViscosityModel.h"

#include <span>
#include <string>
#include <string_view>

namespace quorvane {

std::span<const LawDefinition* const> AllLaws();
std::span<const ShiftDefinition* const> AllShifts();
// The models a material file names as its law ("cross-wlf"); pairings are not among them.
std::span<const CombinedDefinition* const> AllCombined();

const LawDefinition* FindLaw(std::string_view name);
const ShiftDefinition* FindShift(std::string_view name);
const CombinedDefinition* FindCombined(std::string_view name);
// The combined model a material names: a model named as its law, or the pairing of its law
// and shift; null for a law and a shift that each behave as alone.
const CombinedDefinition* CombinedOf(const MaterialData& material);

// The parameter lists of a material's law (or combined model) and shift (empty for none).
std::span<const ParameterInfo> LawParameters(const MaterialData& material);
std::span<const ParameterInfo> ShiftParameters(const MaterialData& material);

// What is wrong with a material's names and values, or empty: an unknown law or shift, a
// missing parameter, a value out of its range, a failed check across parameters.
std::string CheckMaterial(const MaterialData& material);

// The model of a material that CheckMaterial accepts.
ViscosityModel BuildViscosityModel(const MaterialData& material);

// The built-in material with the given Sutterby and shift coefficients.
MaterialData BuiltInMaterial(double eta0, double a, double b, double aa, double bb);

} // namespace quorvane
