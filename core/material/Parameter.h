#pragma once
// One coefficient of a viscosity law or a temperature shift: its key in material files, the
// quantity it measures (hence its units) and the range that keeps it physical. Each law and
// shift declares its own list; readers, writers, windows and the fitting tool iterate it.

#include "core/material/Quantity.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quorvane {

enum class Range {
    Finite,      // any finite value
    Positive,    // > 0
    NonNegative, // >= 0
    Exponent,    // a shear-thinning exponent: 0 < n <= 1
    BelowOne,    // 0 <= a < 1 (the Sutterby exponent: below 1 the stress still rises with rate)
    Celsius,     // a temperature above absolute zero, degC
};

struct ParameterInfo {
    std::string_view key;
    Quantity quantity;
    Range range;
    std::string_view meaning;
    bool optional = false;
};

// "must be above 0", "must lie in (0, 1]", ...
std::string_view RangeText(Range range);
bool InRange(Range range, double value);

// Values of a list of parameters in the program's units, in the order of the list; an
// optional parameter that was not given holds NaN.
using ParameterValues = std::vector<double>;

bool IsGiven(double value);

// The value of parameter `key` of `params`; NaN when not given or unknown.
double ValueOf(std::span<const ParameterInfo> params, const ParameterValues& values,
               std::string_view key);
// Sets the value of parameter `key` of `params`, which `values` holds in the order of the list;
// nothing for a key the list does not have.
void SetValueOf(std::span<const ParameterInfo> params, ParameterValues& values,
                std::string_view key, double value);

} // namespace quorvane
