#include "core/fit/FitNumberText.h"

#include <charconv>

namespace quorvane {

std::string SignificantText(double value, int digits) {
    char buffer[64];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, digits);
    return std::string(buffer, result.ptr);
}

} // namespace quorvane
