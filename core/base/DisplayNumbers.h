#pragma once
// Numbers shown to people rather than written into a result file: a few significant digits.

#include <string>

namespace quorvane {

// `value` with at most `digits` significant digits, in exponent form when shorter ("1494.1",
// "0.25283", "1.6028e+05"), a full stop as decimal separator whatever the locale: the texts of
// a fit (its report, remarks and the source line of the material) and of charts.
std::string SignificantText(double value, int digits);

// `value` rounded to `digits` significant digits in fixed-point form (half away from zero),
// with `separator`: "807.123", "0.0123457", "1234567"; below a ten-thousandth or from a
// billion on, in scientific form ("1.23457E-07"): the values of the windows' tables.
std::string SignificantText(double value, int digits, char separator);

} // namespace quorvane
