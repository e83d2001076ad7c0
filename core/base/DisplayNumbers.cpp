#include "core/base/DisplayNumbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace quorvane {

namespace {

// A finite, non-zero value rounded to significant digits: its digits without trailing zeros,
// the power of ten of the first, and its sign.
struct Rounded {
    bool negative = false;
    std::string digits; // at least one, the first not 0
    int exponent = 0;
};

Rounded RoundTo(double value, int digits) {
    char buffer[64];
    // "%.*e" rounds the double exactly as it is: "-1.23457e+02".
    std::snprintf(buffer, sizeof buffer, "%.*e", std::clamp(digits, 1, 17) - 1, value);
    Rounded r;
    const char* p = buffer;
    if (*p == '-') {
        r.negative = true;
        ++p;
    }
    for (; *p != 'e'; ++p)
        if (*p != '.')
            r.digits += *p;
    r.exponent = std::atoi(p + 1);
    while (r.digits.size() > 1 && r.digits.back() == '0')
        r.digits.pop_back();
    return r;
}

// Ordinary magnitudes in fixed-point form; the others would be long and mostly zeros.
constexpr int kLeastFixedExponent = -4;
constexpr int kMostFixedExponent = 8;

std::string Text(const Rounded& r, char separator) {
    std::string text = r.negative ? "-" : "";
    const std::string& d = r.digits;
    if (r.exponent < kLeastFixedExponent || r.exponent > kMostFixedExponent) {
        text += d.front();
        if (d.size() > 1)
            text += separator + d.substr(1);
        char exponent[16];
        std::snprintf(exponent, sizeof exponent, "E%+03d", r.exponent);
        return text + exponent;
    }
    if (r.exponent < 0)
        return text + '0' + separator + std::string(std::size_t(-r.exponent - 1), '0') + d;
    const std::size_t whole = std::size_t(r.exponent) + 1;
    if (d.size() <= whole)
        return text + d + std::string(whole - d.size(), '0');
    return text + d.substr(0, whole) + separator + d.substr(whole);
}

} // namespace

std::string SignificantText(double value, int digits) {
    char buffer[64];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, digits);
    return std::string(buffer, result.ptr);
}

int DigitsJustifiedBy(double relativeTolerance) {
    constexpr int kMost = 17;
    if (!(relativeTolerance > 0) || !std::isfinite(relativeTolerance))
        return kShownDigits;
    // 1e-6 has 6 decimal places; a little slack so that 1e-6 is not taken for 1.0000001e-6.
    const double places = std::ceil(-std::log10(relativeTolerance) - 1e-9);
    return std::clamp(static_cast<int>(std::max(places, 0.0)) + 1, kShownDigits, kMost);
}

std::string DisplayText(double value, char separator, int digits) {
    if (std::isnan(value))
        return "nan";
    if (std::isinf(value))
        return value > 0 ? "inf" : "-inf";
    if (value == 0)
        return "0";
    return Text(RoundTo(value, digits), separator);
}

std::string WrittenText(double value, char separator) {
    // The same rule as the decimals of sweeps and draws (FormatDecimal).
    constexpr int kResidueDigits = 15;
    constexpr int kWrittenDigits = 12;
    if (!std::isfinite(value) || value == 0)
        return DisplayText(value, separator);
    const Rounded written = RoundTo(value, kResidueDigits);
    if (written.digits.size() <= std::size_t(kWrittenDigits))
        return Text(written, separator);
    return DisplayText(value, separator);
}

} // namespace quorvane
