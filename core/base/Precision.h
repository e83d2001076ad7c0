#pragma once
// The arithmetic discipline of every calculation: expressions are evaluated in extended
// precision (a 64-bit mantissa, round to nearest) and rounded to double where a value is
// stored. `Ext` widens an operand, `Store` rounds a result. The golden result files depend on
// it to the last bit, so a platform whose long double is not the 80-bit extended format is
// refused at compile time rather than producing files that differ in their last digits.

#include <limits>

namespace quorvane {

static_assert(std::numeric_limits<long double>::digits == 64,
              "Quorvane needs long double with a 64-bit mantissa (x87 extended precision): the "
              "result files are reproduced to the last bit only in that arithmetic");

using Ext = long double;

inline double Store(Ext value) {
    return static_cast<double>(value);
}

} // namespace quorvane
