#pragma once
// The coefficients of a fit with their 95 % intervals, and the correlations between them, from
// the covariance of the fitted numbers at the optimum (linearised, with Student's t).

#include "core/fit/FitParameters.h"
#include "core/fit/FitResult.h"

#include <vector>

namespace quorvane {

// Every coefficient of the law, then of the shift, at the fitted numbers `theta`: the held ones
// with the reason, the free ones with their intervals when `covariance` (row by row, for
// residuals of unit variance) is not empty, scaled by the residuals' `variance` and cut to
// each coefficient's physical range. An optional coefficient left out is not listed.
std::vector<FittedParameter> FittedParameters(const FitParameters& parameters,
                                              const std::vector<double>& theta,
                                              const std::vector<double>& covariance,
                                              double variance, int degreesOfFreedom);

// The correlation of every pair of fitted coefficients, in the order of the free ones; empty
// for an empty covariance.
std::vector<ParameterCorrelation> Correlations(const FitParameters& parameters,
                                               const std::vector<double>& covariance);

} // namespace quorvane
