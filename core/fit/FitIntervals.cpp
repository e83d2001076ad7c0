#include "core/fit/FitIntervals.h"

#include <boost/math/distributions/students_t.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>

namespace quorvane {

std::vector<FittedParameter> FittedParameters(const FitParameters& parameters,
                                              const std::vector<double>& theta,
                                              const std::vector<double>& covariance,
                                              double variance, int degreesOfFreedom) {
    const bool determined = !covariance.empty();
    const double t = boost::math::quantile(boost::math::complement(
        boost::math::students_t(degreesOfFreedom), (1 - kIntervalConfidence) / 2));
    const std::size_t p = parameters.size();

    ParameterValues lawValues, shiftValues;
    parameters.Unpack(theta.data(), lawValues, shiftValues);
    std::vector<FittedParameter> fittedParameters;
    std::size_t freeIndex = 0;
    const auto add = [&](std::span<const ParameterInfo> params, const ParameterValues& values,
                         bool inShift) {
        for (std::size_t i = 0; i < params.size(); ++i) {
            FittedParameter fitted;
            fitted.param = &params[i];
            fitted.inShift = inShift;
            fitted.value = values[i];
            fitted.low = fitted.high = std::numeric_limits<double>::quiet_NaN();
            const auto held = std::find_if(
                parameters.held().begin(), parameters.held().end(),
                [&](const HeldParameter& h) { return h.inShift == inShift && h.index == i; });
            if (held != parameters.held().end()) {
                if (!IsGiven(held->value))
                    continue; // an optional coefficient left out
                fitted.note = held->reason;
                fittedParameters.push_back(fitted);
                continue;
            }
            const FreeParameter& f = parameters.free()[freeIndex];
            const double number = theta[freeIndex];
            fitted.fitted = true;
            fitted.scale = f.scale;
            const double edge = 1e-7 * std::max(1.0, std::abs(number));
            fitted.atBound = number - f.lower < edge || f.upper - number < edge;
            if (determined) {
                const double half = t * std::sqrt(variance * covariance[freeIndex * p + freeIndex]);
                fitted.low = std::max(parameters.ValueOf(freeIndex, number - half), f.lowestValue);
                fitted.high =
                    std::min(parameters.ValueOf(freeIndex, number + half), f.highestValue);
            }
            fittedParameters.push_back(fitted);
            ++freeIndex;
        }
    };
    add(parameters.law().parameters, lawValues, false);
    add(parameters.shift().parameters, shiftValues, true);
    return fittedParameters;
}

std::vector<ParameterCorrelation> Correlations(const FitParameters& parameters,
                                               const std::vector<double>& covariance) {
    std::vector<ParameterCorrelation> correlations;
    if (covariance.empty())
        return correlations;
    const std::size_t p = parameters.size();
    for (std::size_t i = 0; i < p; ++i)
        for (std::size_t j = i + 1; j < p; ++j) {
            const double r =
                covariance[i * p + j] / std::sqrt(covariance[i * p + i] * covariance[j * p + j]);
            correlations.push_back(
                {parameters.free()[i].param->key, parameters.free()[j].param->key, r});
        }
    return correlations;
}

} // namespace quorvane
