#pragma once
// Putting a material into a run. The built-in combination goes into the texts of the five
// built-in material fields, so that its runs are the original program's runs to the byte;
// any other material travels beside the texts in CalculationInputs::Material. The
// material's thermal properties, where it gives them, take the place of the thermal fields'
// texts, except those the user set explicitly.

#include "core/CalculationInputs.h"
#include "core/material/MaterialData.h"

#include <optional>
#include <span>

namespace quorvane {

// Changes `texts` for a run with `material` and gives what CalculationInputs::Material must
// hold (empty for the built-in combination). Fields listed in `keep` keep their texts.
std::optional<MaterialData> ApplyMaterial(const MaterialData& material, FieldTexts& texts,
                                          char decimalSeparator, std::span<const Field> keep = {});

} // namespace quorvane
