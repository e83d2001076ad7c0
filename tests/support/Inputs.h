#pragma once
// Input records for tests: the window's default texts converted as a run converts them.

#include "core/CalculationInputs.h"

#include <stdexcept>

namespace quorvane::testing {

inline CalculationInputs DefaultInputs() {
    CalculationInputs in;
    if (!ReadCalculationInputs(DefaultFieldTexts('.'), '.', in))
        throw std::logic_error("the default texts do not convert");
    return in;
}

} // namespace quorvane::testing
