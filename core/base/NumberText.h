#pragma once
// The number texts of the result file: fixed-point reals rounded half away from zero at a
// number of decimals or of significant digits, and plain integers.

#include <cstdint>
#include <string>

namespace quorvane {

// A real in fixed-point form with at most `precision` significant digits (clamped to 2..18)
// and exactly `decimals` decimal places (0..18). Zero never carries a sign. A value whose
// integer part would need more than `precision` digits is written as mantissa, "E", exponent.
std::string FormatFixed(double value, int precision, int decimals, char decimalSeparator);

// FormatFixed with the width as precision, right-justified with blanks to `width` characters
// when the text is between 3 and width-1 characters long; longer texts are written whole.
std::string FormatFixedPadded(double value, int width, int decimals, char decimalSeparator);

// The shortest text that reads back as the same double ("0.25", "1e-07", "3.1415926535897931"),
// with the decimal separator in place of ".".
std::string FormatShortest(double value, char decimalSeparator);

// The text of a value worked out from decimal texts (a sweep's step, a draw): the decimal it
// stands for when the binary arithmetic only left residue behind it (0.30000000000000004 is
// "0.3": rounded to 15 significant digits it is a decimal of at most 12), otherwise
// FormatShortest. A value with a decimal of its own is never moved by more than its residue.
std::string FormatDecimal(double value, char decimalSeparator);

// A 32-bit integer in decimal, "-" for negative values, no padding.
std::string FormatInteger(std::int32_t value);

} // namespace quorvane
