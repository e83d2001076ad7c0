#pragma once
// Materials for tests, written out by law and shift with coefficients in the program's units.

#include "core/material/MaterialData.h"

#include <string>
#include <utility>

namespace quorvane::testing {

inline MaterialData MaterialOf(std::string law, ParameterValues lawValues,
                               std::string shift = "none", ParameterValues shiftValues = {}) {
    MaterialData m;
    m.name = "test melt";
    m.law = std::move(law);
    m.lawValues = std::move(lawValues);
    m.shift = std::move(shift);
    m.shiftValues = std::move(shiftValues);
    return m;
}

} // namespace quorvane::testing
