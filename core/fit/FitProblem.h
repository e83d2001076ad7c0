#pragma once
// The least-squares problem of a fit (Ceres): ln(eta_model) - ln(eta_measured) at every point,
// in the fitted numbers theta of FitParameters, within their bounds. Solved from one start,
// its cost at a point, the covariance of theta at the optimum, and the direction the data
// leave open when they do not determine theta.

#include "core/base/LongJob.h"
#include "core/fit/FitParameters.h"

#include <cmath>
#include <optional>
#include <string_view>
#include <vector>

namespace quorvane {

// A measured point as the fit sees it.
struct FitPoint {
    double temperature;  // degC
    double rate;         // 1/s
    double logViscosity; // ln of the viscosity in gf.s/cm2
};

struct Solution {
    std::vector<double> theta;
    double cost = HUGE_VAL; // half the sum of squared residuals
    int iterations = 0;
    bool converged = false; // false: where the cap on iterations left it
    // Converged only when the start that came lowest was given more than the cap.
    bool beyondCap = false;
};

// Half the sum of squared residuals at `theta`; infinite where the model is not defined.
double CostAt(const FitParameters& parameters, const std::vector<FitPoint>& points,
              std::vector<double> theta);

// The solution from `theta` within `maxIterations`, converged or where the cap left it; none
// when the minimiser fails otherwise. Throws JobCancelled once `cancel` (may be null) is set.
std::optional<Solution> Solve(const FitParameters& parameters, const std::vector<FitPoint>& points,
                              std::vector<double> theta, int maxIterations,
                              const CancelToken* cancel);

// (J^T J)^-1 of the fitted numbers at `theta`, row by row: their covariance for residuals of
// unit variance. Empty when the data do not determine them independently.
std::vector<double> Covariance(const FitParameters& parameters, const std::vector<FitPoint>& points,
                               std::vector<double> theta);

// The keys of the coefficients that move together without changing the fit: the largest
// components of the right singular vector of the Jacobian's smallest singular value, taken as
// relative changes of the values (a coefficient fitted directly divided by its value).
std::vector<std::string_view> Undetermined(const FitParameters& parameters,
                                           const std::vector<FitPoint>& points,
                                           std::vector<double> theta);

// Throws JobCancelled once `cancel` (may be null) is set.
void ThrowIfFitCancelled(const CancelToken* cancel);

} // namespace quorvane
