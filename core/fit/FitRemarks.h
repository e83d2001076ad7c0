#pragma once
// What the data of a fit do not pin down, in plain words: coefficients the data do not
// determine independently, strongly correlated pairs, coefficients at the edge of their range
// or hardly determined, and a fit far from the data.

#include "core/fit/FitParameters.h"
#include "core/fit/FitResult.h"

#include <string>
#include <string_view>
#include <vector>

namespace quorvane {

// One sentence each, for `result` with its parameters, correlations and RMS error filled in.
// `determined` is false when the data do not determine the coefficients independently;
// `undetermined` then names those that move together.
std::vector<std::string> FitRemarks(const FitResult& result, const FitParameters& parameters,
                                    bool determined,
                                    const std::vector<std::string_view>& undetermined);

} // namespace quorvane
