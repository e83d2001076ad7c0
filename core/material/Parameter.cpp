#include "core/material/Parameter.h"

#include "core/base/Units.h"

#include <cmath>
#include <limits>

namespace quorvane {

std::string_view RangeText(Range range) {
    switch (range) {
    case Range::Finite:
        return "must be a finite number";
    case Range::Positive:
        return "must be above 0";
    case Range::NonNegative:
        return "must not be negative";
    case Range::Exponent:
        return "must lie in (0, 1]";
    case Range::BelowOne:
        return "must lie in [0, 1)";
    case Range::Celsius:
        return "must be above -273.15 degC";
    }
    return "is out of range";
}

bool InRange(Range range, double value) {
    if (!std::isfinite(value))
        return false;
    switch (range) {
    case Range::Finite:
        return true;
    case Range::Positive:
        return value > 0;
    case Range::NonNegative:
        return value >= 0;
    case Range::Exponent:
        return value > 0 && value <= 1;
    case Range::BelowOne:
        return value >= 0 && value < 1;
    case Range::Celsius:
        return value > -static_cast<double>(kKelvinOffset);
    }
    return false;
}

bool IsGiven(double value) {
    return !std::isnan(value);
}

double ValueOf(std::span<const ParameterInfo> params, const ParameterValues& values,
               std::string_view key) {
    for (std::size_t i = 0; i < params.size() && i < values.size(); ++i)
        if (params[i].key == key)
            return values[i];
    return std::numeric_limits<double>::quiet_NaN();
}

void SetValueOf(std::span<const ParameterInfo> params, ParameterValues& values,
                std::string_view key, double value) {
    for (std::size_t i = 0; i < params.size() && i < values.size(); ++i)
        if (params[i].key == key)
            values[i] = value;
}

} // namespace quorvane
