#include "core/base/DisplayNumbers.h"

#include "core/base/NumberText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace quorvane {

std::string SignificantText(double value, int digits) {
    char buffer[64];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, digits);
    return std::string(buffer, result.ptr);
}

std::string SignificantText(double value, int digits, char separator) {
    if (value == 0)
        return "0";
    const int exponent =
        std::isfinite(value) ? static_cast<int>(std::floor(std::log10(std::fabs(value)))) : 0;
    // Far from one, fixed-point form would be long and mostly zeros: scientific form then, so
    // that no value is wider than a dozen characters.
    if (!std::isfinite(value) || exponent < -4 || exponent > 8) {
        if (!std::isfinite(value))
            return std::isnan(value) ? "nan" : value > 0 ? "inf" : "-inf";
        char buffer[48];
        std::snprintf(buffer, sizeof buffer, "%.*E", std::max(digits - 1, 0), value);
        std::string text = buffer;
        if (separator != '.')
            std::replace(text.begin(), text.end(), '.', separator);
        return text;
    }
    const int decimals = std::clamp(digits - 1 - exponent, 0, 18);
    return FormatFixed(value, 18, decimals, separator);
}

} // namespace quorvane
