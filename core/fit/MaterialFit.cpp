#include "core/fit/MaterialFit.h"

#include "core/base/FloatingPoint.h"
#include "core/base/Precision.h"
#include "core/fit/FitCurves.h"
#include "core/fit/FitDataCheck.h"
#include "core/fit/FitErrors.h"
#include "core/fit/FitIntervals.h"
#include "core/fit/FitNaming.h"
#include "core/fit/FitProblem.h"
#include "core/fit/FitRemarks.h"
#include "core/fit/FitSearch.h"
#include "core/fit/FitStart.h"

#include <algorithm>
#include <cfenv>
#include <cmath>

namespace quorvane {

namespace {

double MiddleTemperature(const std::vector<TemperatureGroup>& groups) {
    return groups[(groups.size() - 1) / 2].temperature;
}

// A point lies beyond the scatter when its log residual exceeds this many robust standard
// deviations (1.4826 times the median absolute deviation) of all residuals...
constexpr double kOutlierDeviations = 5.0;
// ... and the fit misses it by more than this factor, so that the few-percent scatter of clean
// data never names a point.
constexpr double kOutlierFactor = 1.5;
// Too few points say nothing of their scatter.
constexpr std::size_t kFewestForOutliers = 8;

double Median(std::vector<double> values) {
    const std::size_t middle = values.size() / 2;
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(middle),
                     values.end());
    const double upper = values[middle];
    if (values.size() % 2 == 1)
        return upper;
    return (upper + *std::max_element(values.begin(),
                                      values.begin() + static_cast<std::ptrdiff_t>(middle))) /
           2;
}

std::vector<FitOutlier> Outliers(const MeasurementSet& data, const std::vector<double>& fitted) {
    if (data.points.size() < kFewestForOutliers)
        return {};
    std::vector<double> residuals;
    for (std::size_t i = 0; i < data.points.size(); ++i)
        residuals.push_back(std::log(data.points[i].viscosity / fitted[i]));
    const double centre = Median(residuals);
    std::vector<double> deviations;
    for (const double r : residuals)
        deviations.push_back(std::abs(r - centre));
    const double scale = 1.4826 * Median(deviations);
    std::vector<FitOutlier> outliers;
    for (std::size_t i = 0; i < data.points.size(); ++i) {
        const double r = residuals[i];
        if (std::abs(r) <= kOutlierDeviations * scale || std::abs(r) <= std::log(kOutlierFactor))
            continue;
        const Measurement& m = data.points[i];
        // Zero-shear viscosities have no rate to name.
        const std::string_view rateUnit =
            data.kind == MeasurementKind::ZeroShear ? "" : ColumnsOf(data.kind).rateUnit;
        outliers.push_back({m.line, m.temperature, m.shearRate, rateUnit, m.viscosity, std::exp(r),
                            std::exp(scale)});
    }
    return outliers;
}

} // namespace

FitResult FitMaterial(const MeasurementSet& data, const FitOptions& options) {
    CheckFitOptions(options);
    CheckMeasured(data);

    const std::vector<TemperatureGroup> groups = GroupByTemperature(data);
    const double tRef = options.tRef ? *options.tRef : MiddleTemperature(groups);
    CheckReferenceTemperature(tRef);
    double lowest = data.points.front().temperature;
    for (const Measurement& m : data.points)
        lowest = std::min(lowest, m.temperature);
    const FitParameters parameters(FittedLaw(options), FittedShift(options), tRef, lowest,
                                   options.held);
    CheckFittable(data, groups, parameters);

    std::vector<FitPoint> points;
    for (const Measurement& m : data.points)
        points.push_back({m.temperature, m.shearRate,
                          std::log(m.viscosity * UnitsOf(Quantity::Viscosity).siToProgram)});

    const std::vector<StartingPoint> starts = StartingPoints(parameters, data, groups);
    const Solution best = BestFromStarts(parameters, points, starts, options.maxIterations,
                                         options.cancel, options.progress);

    FitResult result;
    result.tRef = tRef;
    result.points = static_cast<int>(points.size());
    result.temperatures = static_cast<int>(groups.size());
    result.degreesOfFreedom = static_cast<int>(points.size() - parameters.size());
    result.startingPoints = static_cast<int>(starts.size());
    result.iterations = best.iterations;
    result.iterationCap = options.maxIterations;
    result.beyondCap = best.beyondCap;

    // 95 % intervals from the linearised covariance with Student's t, scaled by the variance
    // of the residuals about the fit.
    const double variance = 2 * best.cost / result.degreesOfFreedom;
    ThrowIfFitCancelled(options.cancel);
    const std::vector<double> covariance = Covariance(parameters, points, best.theta);
    const bool determined = !covariance.empty();
    result.parameters =
        FittedParameters(parameters, best.theta, covariance, variance, result.degreesOfFreedom);
    result.correlations = Correlations(parameters, covariance);

    // The fitted model over the data, checked for arithmetic faults that the trial steps of
    // the minimiser were allowed to raise.
    ClearArithmeticFlags();
    const ViscosityModel model = parameters.Model(best.theta.data());
    Ext sum = 0;
    std::vector<double> fittedValues;
    for (const Measurement& m : data.points) {
        const double fitted = model.ViscosityAt(m.temperature, m.shearRate) /
                              UnitsOf(Quantity::Viscosity).siToProgram;
        fittedValues.push_back(fitted);
        const Ext relative = Ext(fitted) / m.viscosity - 1.0L;
        sum += relative * relative;
    }
    result.rmsRelativeError = Store(std::sqrt(sum / data.points.size()));
    result.outliers = Outliers(data, fittedValues);
    result.curves = ComputeFitCurves(data, groups, model, tRef);
    if (std::fetestexcept(FE_DIVBYZERO | FE_INVALID | FE_OVERFLOW))
        throw FitFailure("the fitted model meets an arithmetic fault (overflow, division by "
                         "zero or an invalid operation) within the measured range");

    result.remarks = FitRemarks(result, parameters, determined,
                                determined ? std::vector<std::string_view>{}
                                           : Undetermined(parameters, points, best.theta));

    MaterialData& m = result.material;
    m.name = FittedMaterialName(options, parameters, data);
    m.source =
        FittedMaterialSource(data, result.points, result.temperatures, result.rmsRelativeError);
    if (data.kind == MeasurementKind::ZeroShear)
        m.source = HeldInSource(m.source, parameters);
    m.law = std::string(parameters.law().name);
    m.shift = std::string(parameters.shift().name);
    parameters.Unpack(best.theta.data(), m.lawValues, m.shiftValues);
    std::vector<double> temperatures;
    std::vector<double> rates; // none for zero-shear data: the range holds temperatures alone
    for (const Measurement& point : data.points) {
        temperatures.push_back(point.temperature);
        if (data.kind != MeasurementKind::ZeroShear)
            rates.push_back(point.shearRate);
    }
    m.range = MeasuredRange(temperatures, rates);
    const std::string problem = CheckMaterial(m);
    if (!problem.empty())
        throw FitFailure("the fitted material is not usable: " + problem);
    return result;
}

} // namespace quorvane
