#pragma once
// What quorvane-material prints of a material: `show` (law, shift, formulas, every coefficient
// with unit and meaning, thermal values, source) and `table` (viscosity and shear stress at
// temperatures and shear rates, as text, CSV or JSON).

#include "core/material/MaterialCurves.h"
#include "core/material/MaterialData.h"

#include <string>

namespace quorvane::material {

enum class ShownUnits { SI, Program };

// The text of `show` for the material read from `file`.
std::string FormatShow(const MaterialData& material, const std::string& file, ShownUnits units);

enum class TableFormat { Text, Csv, Json };

// The text of `table`: one row per temperature and shear rate of `curves`, with the viscosity in
// Pa.s and gf.s/cm2 and the shear stress in Pa; `pressureMpa` is the gauge pressure the
// viscosity is taken at.
std::string FormatTable(const MaterialData& material, const MaterialCurves& curves,
                        double pressureMpa, TableFormat format);

} // namespace quorvane::material
