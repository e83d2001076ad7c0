#pragma once
// Numbers shown to people rather than written into a result file: as many digits as they mean.
// A window shows a number as the file writes it where the file has it; a value worked out by a
// run with at most kShownDigits significant digits, or with as many as the tolerance it was
// found to justifies; a value read from a person's text (a material file's coefficient, also
// converted into other units) as the decimal it was written as. Never the binary residue of a
// double (330.38805300484876), never trailing zeros (1.5, not 1.50000).

#include <string>

namespace quorvane {

// `value` with at most `digits` significant digits, in exponent form when shorter ("1494.1",
// "0.25283", "1.6028e+05"), a full stop as decimal separator whatever the locale: the texts of
// a fit (its report, remarks and the source line of the material) and of charts.
std::string SignificantText(double value, int digits);

// The significant digits of a value a run worked out, shown to a person.
inline constexpr int kShownDigits = 6;

// The significant digits a value found to within `relativeTolerance` justifies: one more than
// the decimal places of the tolerance (1e-6: 7), never fewer than kShownDigits, at most 17.
int DigitsJustifiedBy(double relativeTolerance);

// `value` rounded to at most `digits` significant digits (1..17), the shortest text of that
// rounding: no trailing zeros in the decimals, no separator without decimals ("1.5", "100",
// "0.0123457"). Fixed-point from a ten-thousandth to below a billion; outside, mantissa and
// exponent ("1.3E-08", "4.76E+10"). `separator` is the decimal separator; "nan", "inf", "-inf"
// for what is not finite, "0" for either zero.
std::string DisplayText(double value, char separator, int digits = kShownDigits);

// A value that comes from a person's text, perhaps through a unit conversion: the decimal it
// was written as when, rounded to 15 significant digits, it is one of at most 12 (0.3 for
// 0.30000000000000004, 1.23456789 as written), otherwise DisplayText with kShownDigits
// (330.388 for 330.38805300484876, a coefficient converted from SI into the program's units).
std::string WrittenText(double value, char separator);

} // namespace quorvane
