#pragma once
// Numbers in the texts of a fit (its report, remarks and the source line of the material):
// a few significant digits, a full stop as decimal separator whatever the locale.

#include <string>

namespace quorvane {

// `value` with at most `digits` significant digits, in exponent form when shorter ("1494.1",
// "0.25283", "1.6028e+05").
std::string SignificantText(double value, int digits);

} // namespace quorvane
