#include "core/base/NumberText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <string_view>

namespace quorvane {

namespace {

constexpr int kExpansionDigits = 18;

std::string ZeroText(int decimals, char separator) {
    std::string text = "0";
    if (decimals > 0) {
        text += separator;
        text.append(static_cast<std::size_t>(decimals), '0');
    }
    return text;
}

} // namespace

std::string FormatFixed(double value, int precision, int decimals, char separator) {
    precision = std::clamp(precision, 2, kExpansionDigits);
    decimals = std::clamp(decimals, 0, kExpansionDigits);
    if (value == 0)
        return ZeroText(decimals, separator);
    if (std::isnan(value))
        return "NAN";
    if (std::isinf(value))
        return value < 0 ? "-INF" : "INF";

    // The magnitude correctly rounded to 18 significant digits (ties to even):
    // d1.d2...d18e±X, so that magnitude = 0.d1...d18 * 10^E with E = X + 1.
    const bool negative = value < 0;
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, negative ? -value : value,
                                      std::chars_format::scientific, kExpansionDigits - 1);
    const std::string_view expansion(buffer, static_cast<std::size_t>(result.ptr - buffer));
    const std::size_t ePos = expansion.find('e');
    std::string digits;
    for (std::size_t k = 0; k < ePos; ++k)
        if (expansion[k] != '.')
            digits += expansion[k];
    int exponent = 0;
    std::from_chars(expansion.data() + ePos + (expansion[ePos + 1] == '+' ? 2 : 1),
                    expansion.data() + expansion.size(), exponent);
    exponent += 1;

    const int kept = std::min(exponent + decimals, precision);
    if (kept < 0)
        return ZeroText(decimals, separator);
    std::string keptDigits = digits.substr(0, static_cast<std::size_t>(kept));
    if (kept < kExpansionDigits && digits[static_cast<std::size_t>(kept)] >= '5') {
        // Half away from zero: add one unit in the last kept place, carrying to the left.
        int k = kept - 1;
        while (k >= 0 && keptDigits[static_cast<std::size_t>(k)] == '9') {
            keptDigits[static_cast<std::size_t>(k)] = '0';
            --k;
        }
        if (k >= 0) {
            ++keptDigits[static_cast<std::size_t>(k)];
        } else {
            keptDigits.assign(1, '1');
            exponent += 1;
        }
    }
    while (!keptDigits.empty() && keptDigits.back() == '0')
        keptDigits.pop_back();
    if (keptDigits.empty())
        return ZeroText(decimals, separator);

    std::string text = negative ? "-" : "";
    if (exponent > precision) {
        text += keptDigits[0];
        if (keptDigits.size() > 1) {
            text += separator;
            text.append(keptDigits, 1);
        }
        text += 'E';
        std::string power = std::to_string(exponent - 1);
        const int minWidth = decimals == 0 ? 1 : (decimals <= 4 ? decimals : 1);
        if (static_cast<int>(power.size()) < minWidth)
            power.insert(0, static_cast<std::size_t>(minWidth) - power.size(), '0');
        return text + power;
    }

    const int keptCount = static_cast<int>(keptDigits.size());
    if (exponent <= 0) {
        text += '0';
    } else {
        for (int k = 0; k < exponent; ++k)
            text += k < keptCount ? keptDigits[static_cast<std::size_t>(k)] : '0';
    }
    if (decimals > 0) {
        text += separator;
        std::string fraction;
        if (exponent < 0)
            fraction.append(static_cast<std::size_t>(std::min(-exponent, decimals)), '0');
        for (int k = std::max(exponent, 0); k < keptCount; ++k)
            fraction += keptDigits[static_cast<std::size_t>(k)];
        fraction.resize(static_cast<std::size_t>(decimals), '0');
        text += fraction;
    }
    return text;
}

std::string FormatFixedPadded(double value, int width, int decimals, char separator) {
    std::string text = FormatFixed(value, width, decimals, separator);
    const int length = static_cast<int>(text.size());
    if (length >= 3 && length <= width - 1)
        text.insert(0, static_cast<std::size_t>(width - length), ' ');
    return text;
}

std::string FormatShortest(double value, char separator) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    std::string text(buffer, result.ptr);
    std::replace(text.begin(), text.end(), '.', separator);
    return text;
}

std::string FormatDecimal(double value, char separator) {
    if (!std::isfinite(value) || value == 0)
        return FormatShortest(value, separator);
    // 15 significant digits are exact for every double (DBL_DIG); the residue of a sum or a
    // product of a few decimals sits beyond them.
    char rounded[64];
    const auto end =
        std::to_chars(rounded, rounded + sizeof rounded, value, std::chars_format::scientific, 14);
    const std::string_view text(rounded, static_cast<std::size_t>(end.ptr - rounded));
    const std::size_t e = text.find('e');
    const std::string_view mantissa = text.substr(0, e);
    // Its significant digits once trailing zeros are dropped.
    const std::size_t last = mantissa.find_last_not_of('0');
    const std::size_t digits = std::count_if(mantissa.begin(), mantissa.begin() + last + 1,
                                             [](char c) { return c >= '0' && c <= '9'; });
    constexpr std::size_t kMostDigitsOfADecimal = 12;
    if (digits > kMostDigitsOfADecimal)
        return FormatShortest(value, separator);
    double decimal = 0;
    std::from_chars(rounded, end.ptr, decimal);
    return FormatShortest(decimal, separator);
}

std::string FormatInteger(std::int32_t value) {
    return std::to_string(value);
}

} // namespace quorvane
