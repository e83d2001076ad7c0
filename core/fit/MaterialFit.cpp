#include "core/fit/MaterialFit.h"

#include "core/base/DisplayNumbers.h"
#include "core/base/FloatingPoint.h"
#include "core/base/Precision.h"
#include "core/fit/FitErrors.h"
#include "core/fit/FitStart.h"
#include "core/material/Models.h"

#include <Eigen/Dense>
#include <boost/math/distributions/students_t.hpp>
#include <ceres/ceres.h>

#include <algorithm>
#include <array>
#include <cfenv>
#include <cmath>
#include <filesystem>
#include <memory>

namespace quorvane {

namespace {

const std::array<const LawDefinition*, 4> kFittableLaws = {
    &CrossLawDefinition(), &CarreauYasudaLawDefinition(), &PowerLawDefinition(),
    &SutterbyLawDefinition()};
const std::array<const ShiftDefinition*, 3> kFittableShifts = {
    &ArrheniusShiftDefinition(), &WlfShiftDefinition(), &NoShiftDefinition()};

// An interval spanning more than this factor, or a linear one wider than the value, says the
// data hardly determine the coefficient.
constexpr double kWideFactor = 10.0;

// Minima whose costs differ by less than this fraction are taken as one.
constexpr double kSameMinimum = 1e-7;
// The search for the lowest minimum ends once this many starts have reached it.
constexpr int kAgreeingStarts = 3;

// One line without control characters, for the name and source of a material.
std::string OneLine(std::string text) {
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = '?';
    return text;
}

template <typename Definition> std::string Names(std::span<const Definition* const> definitions) {
    std::string names;
    for (const Definition* d : definitions)
        names += (names.empty() ? "" : ", ") + std::string(d->name);
    return names;
}

// A measured point as the fit sees it.
struct FitPoint {
    double temperature;  // degC
    double rate;         // 1/s
    double logViscosity; // ln of the viscosity in gf.s/cm2
};

// ln(eta_model) - ln(eta_measured) at every point: the relative error, for small errors.
class LogResiduals {
public:
    LogResiduals(const FitParameters& parameters, const std::vector<FitPoint>& points)
        : parameters_(parameters), points_(points) {}

    // False where the model is not defined (a WLF shift below its singular temperature) or
    // does not give a positive finite viscosity: the minimiser then takes a shorter step. The
    // floating-point flags such trial steps raise are cleared before the fitted model is
    // checked.
    bool operator()(double const* const* theta, double* residuals) const {
        try {
            const ViscosityModel model = parameters_.Model(theta[0]);
            for (std::size_t i = 0; i < points_.size(); ++i) {
                const FitPoint& p = points_[i];
                const double eta = model.ViscosityAt(p.temperature, p.rate);
                if (!(eta > 0) || !std::isfinite(eta))
                    return false;
                residuals[i] = std::log(eta) - p.logViscosity;
            }
        } catch (const ShiftRangeError&) {
            return false;
        }
        return true;
    }

private:
    const FitParameters& parameters_;
    const std::vector<FitPoint>& points_;
};

using LogResidualCost = ceres::DynamicNumericDiffCostFunction<LogResiduals, ceres::CENTRAL>;

// A problem of the fitted numbers `theta`, which must outlive it.
std::unique_ptr<ceres::Problem> MakeProblem(const FitParameters& parameters,
                                            const std::vector<FitPoint>& points,
                                            std::vector<double>& theta) {
    auto problem = std::make_unique<ceres::Problem>();
    auto* cost = new LogResidualCost(new LogResiduals(parameters, points));
    cost->AddParameterBlock(static_cast<int>(theta.size()));
    cost->SetNumResiduals(static_cast<int>(points.size()));
    problem->AddResidualBlock(cost, nullptr, theta.data());
    for (std::size_t i = 0; i < theta.size(); ++i) {
        const FreeParameter& p = parameters.free()[i];
        if (std::isfinite(p.lower))
            problem->SetParameterLowerBound(theta.data(), static_cast<int>(i), p.lower);
        if (std::isfinite(p.upper))
            problem->SetParameterUpperBound(theta.data(), static_cast<int>(i), p.upper);
    }
    return problem;
}

// Half the sum of squared residuals at `theta`; infinite where the model is not defined.
double CostAt(const FitParameters& parameters, const std::vector<FitPoint>& points,
              std::vector<double> theta) {
    const auto problem = MakeProblem(parameters, points, theta);
    double cost = 0;
    if (!problem->Evaluate(ceres::Problem::EvaluateOptions(), &cost, nullptr, nullptr, nullptr) ||
        !std::isfinite(cost))
        return HUGE_VAL;
    return cost;
}

struct Solution {
    std::vector<double> theta;
    double cost = HUGE_VAL; // half the sum of squared residuals
    int iterations = 0;
};

// Ends a solve after the current iteration once the fit is told to stop.
class CancelCheck final : public ceres::IterationCallback {
public:
    explicit CancelCheck(const CancelToken* cancel) : cancel_(cancel) {}
    ceres::CallbackReturnType operator()(const ceres::IterationSummary&) override {
        return cancel_ != nullptr && cancel_->cancelled() ? ceres::SOLVER_ABORT
                                                          : ceres::SOLVER_CONTINUE;
    }

private:
    const CancelToken* cancel_;
};

constexpr char kCancelled[] = "the fit was cancelled";

std::optional<Solution> Solve(const FitParameters& parameters, const std::vector<FitPoint>& points,
                              std::vector<double> theta, int maxIterations,
                              const CancelToken* cancel) {
    Solution solution;
    solution.theta = std::move(theta);
    const auto problem = MakeProblem(parameters, points, solution.theta);
    ceres::Solver::Options options;
    options.linear_solver_type = ceres::DENSE_QR;
    options.max_num_iterations = maxIterations;
    options.function_tolerance = 1e-12;
    options.gradient_tolerance = 1e-12;
    options.parameter_tolerance = 1e-10;
    options.logging_type = ceres::SILENT;
    options.minimizer_progress_to_stdout = false;
    options.num_threads = 1;
    CancelCheck check(cancel);
    options.callbacks.push_back(&check);
    ceres::Solver::Summary summary;
    ceres::Solve(options, problem.get(), &summary);
    ThrowIfCancelled(cancel, kCancelled);
    if (summary.termination_type != ceres::CONVERGENCE)
        return std::nullopt;
    solution.cost = summary.final_cost;
    solution.iterations = summary.num_successful_steps + summary.num_unsuccessful_steps;
    return solution;
}

// (J^T J)^-1 of the fitted numbers at `theta`, row by row: their covariance for residuals of
// unit variance. Empty when the data do not determine them independently.
std::vector<double> Covariance(const FitParameters& parameters, const std::vector<FitPoint>& points,
                               std::vector<double> theta) {
    const auto problem = MakeProblem(parameters, points, theta);
    ceres::Covariance::Options options;
    options.algorithm_type = ceres::DENSE_SVD;
    options.num_threads = 1;
    ceres::Covariance covariance(options);
    const std::vector<std::pair<const double*, const double*>> blocks = {
        {theta.data(), theta.data()}};
    if (!covariance.Compute(blocks, problem.get()))
        return {};
    std::vector<double> c(theta.size() * theta.size());
    covariance.GetCovarianceBlock(theta.data(), theta.data(), c.data());
    return c;
}

// The keys of the coefficients that move together without changing the fit: the largest
// components of the right singular vector of the Jacobian's smallest singular value.
std::vector<std::string_view> Undetermined(const FitParameters& parameters,
                                           const std::vector<FitPoint>& points,
                                           std::vector<double> theta) {
    const auto problem = MakeProblem(parameters, points, theta);
    ceres::CRSMatrix crs;
    problem->Evaluate(ceres::Problem::EvaluateOptions(), nullptr, nullptr, nullptr, &crs);
    Eigen::MatrixXd jacobian = Eigen::MatrixXd::Zero(crs.num_rows, crs.num_cols);
    for (int row = 0; row < crs.num_rows; ++row)
        for (int k = crs.rows[row]; k < crs.rows[row + 1]; ++k)
            jacobian(row, crs.cols[k]) = crs.values[k];
    const Eigen::JacobiSVD<Eigen::MatrixXd> svd(jacobian, Eigen::ComputeThinV);
    const Eigen::VectorXd direction = svd.matrixV().col(svd.matrixV().cols() - 1);
    std::vector<std::string_view> keys;
    for (std::size_t i = 0; i < parameters.size(); ++i)
        if (std::abs(direction(static_cast<Eigen::Index>(i))) > 0.3)
            keys.push_back(parameters.free()[i].param->key);
    return keys;
}

std::string KeyList(const std::vector<std::string_view>& keys) {
    std::string text;
    for (std::size_t i = 0; i < keys.size(); ++i)
        text += (i == 0 ? "" : i + 1 == keys.size() ? " and " : ", ") + std::string(keys[i]);
    return text;
}

std::string Temperatures(const std::vector<TemperatureGroup>& groups) {
    std::string text;
    for (const TemperatureGroup& g : groups)
        text += (text.empty() ? "" : ", ") + SignificantText(g.temperature, 6);
    return text + " degC";
}

// Data that the chosen model cannot be fitted to, named at the line that shows it.
void CheckFittable(const MeasurementSet& data, const std::vector<TemperatureGroup>& groups,
                   const FitParameters& parameters) {
    const std::string model = "the law " + std::string(parameters.law().name) +
                              (parameters.shift().parameters.empty()
                                   ? std::string()
                                   : " with the shift " + std::string(parameters.shift().name));
    const int lastLine = data.points.back().line;
    if (parameters.shift().parameters.empty() && groups.size() > 1) {
        // The first line, in the order of the file, at another temperature than the first.
        std::vector<std::size_t> groupOf(data.points.size());
        for (std::size_t g = 0; g < groups.size(); ++g)
            for (const std::size_t i : groups[g].points)
                groupOf[i] = g;
        int line = lastLine;
        for (std::size_t i = 0; i < data.points.size(); ++i)
            if (groupOf[i] != groupOf[0]) {
                line = data.points[i].line;
                break;
            }
        throw FitInputError(data.file, line,
                            "the data hold " + std::to_string(groups.size()) + " temperatures (" +
                                Temperatures(groups) +
                                "); without a shift only data at one temperature can be fitted: "
                                "choose a shift (" +
                                Names(FittableShifts()) + ")");
    }
    if (!parameters.shift().parameters.empty() && groups.size() < 2)
        throw FitInputError(data.file, lastLine,
                            "all points are at one temperature (" + Temperatures(groups) +
                                "); a shift needs measurements at two temperatures or more, or "
                                "fit without a shift");
    const std::size_t needed = parameters.size() + 1;
    if (data.points.size() < needed)
        throw FitInputError(data.file, lastLine,
                            std::to_string(data.points.size()) + " points are too few to fit " +
                                model + ": its " + std::to_string(parameters.size()) +
                                " coefficients need " + std::to_string(needed) +
                                " points at least");
}

double MiddleTemperature(const std::vector<TemperatureGroup>& groups) {
    return groups[(groups.size() - 1) / 2].temperature;
}

std::string ValueText(const FittedParameter& p, double value) {
    const QuantityUnits& u = UnitsOf(p.param->quantity);
    const std::string unit(u.siUnit);
    return SignificantText(value / u.siToProgram, 4) + (unit.empty() ? "" : " " + unit);
}

void AddRemarks(FitResult& result, const FitParameters& parameters, bool determined,
                const std::vector<std::string_view>& undetermined) {
    if (!determined) {
        result.remarks.push_back(
            "The data do not determine the coefficients independently" +
            (undetermined.empty()
                 ? std::string()
                 : " (" + KeyList(undetermined) + " can move together without changing the fit)") +
            "; no intervals can be given.");
    }
    for (const ParameterCorrelation& c : result.correlations) {
        if (std::abs(c.coefficient) < kStrongCorrelation)
            continue;
        const auto inShift = [&](std::string_view key) {
            for (const FreeParameter& p : parameters.free())
                if (p.param->key == key)
                    return p.inShift;
            return false;
        };
        const bool shiftPair = inShift(c.first) && inShift(c.second);
        const bool lawPair = !inShift(c.first) && !inShift(c.second);
        result.remarks.push_back(
            std::string(c.first) + " and " + std::string(c.second) +
            " are strongly correlated (r = " + SignificantText(c.coefficient, 3) +
            "): the data pin down a combination of the two rather than each one; " +
            (shiftPair ? "measurements over a wider range of temperatures would separate them."
             : lawPair ? "measurements over a wider range of rates would separate them."
                       : "each interval holds only while the other takes its fitted value."));
    }
    for (const FittedParameter& p : result.parameters) {
        if (!p.fitted)
            continue;
        const std::string key(p.param->key);
        if (p.atBound)
            result.remarks.push_back(key + " ended at the edge of its range (" +
                                     ValueText(p, p.value) +
                                     "): the data would take it further, so the law may not "
                                     "suit them" +
                                     (std::isnan(p.low) ? "." : "; its interval is cut there."));
        if (!std::isnan(p.low)) {
            const bool wide = p.scale == FitScale::Logarithmic
                                  ? p.high > kWideFactor * p.low
                                  : (p.high - p.low) / 2 > std::abs(p.value);
            if (wide)
                result.remarks.push_back("The data hardly determine " + key +
                                         ": its 95 % interval runs from " + ValueText(p, p.low) +
                                         " to " + ValueText(p, p.high) + ".");
        }
    }
    // A fit far from the data is worth saying so however well its coefficients are known.
    if (result.rmsRelativeError > 0.10)
        result.remarks.push_back("The fitted curves miss the measurements by " +
                                 SignificantText(100 * result.rmsRelativeError, 3) +
                                 " % (RMS): the law or the shift may not suit these data.");
}

} // namespace

std::span<const LawDefinition* const> FittableLaws() {
    return kFittableLaws;
}

std::span<const ShiftDefinition* const> FittableShifts() {
    return kFittableShifts;
}

FitResult FitMaterial(const MeasurementSet& data, const FitOptions& options) {
    const auto law = std::find_if(kFittableLaws.begin(), kFittableLaws.end(),
                                  [&](const LawDefinition* d) { return d->name == options.law; });
    if (law == kFittableLaws.end())
        throw FitInputError("", 0,
                            "cannot fit the law \"" + options.law + "\" (choose " +
                                Names(FittableLaws()) + ")");
    const auto shift =
        std::find_if(kFittableShifts.begin(), kFittableShifts.end(),
                     [&](const ShiftDefinition* d) { return d->name == options.shift; });
    if (shift == kFittableShifts.end())
        throw FitInputError("", 0,
                            "cannot fit the shift \"" + options.shift + "\" (choose " +
                                Names(FittableShifts()) + ")");
    if (options.maxIterations < 1)
        throw FitInputError("", 0, "the cap on iterations must be 1 or more");
    if (data.points.empty())
        throw FitInputError(data.file, 0, "no measurements");

    const std::vector<TemperatureGroup> groups = GroupByTemperature(data);
    const double tRef = options.tRef ? *options.tRef : MiddleTemperature(groups);
    if (!InRange(Range::Celsius, tRef))
        throw FitInputError("", 0,
                            "the reference temperature " + std::string(RangeText(Range::Celsius)) +
                                ", not " + SignificantText(tRef, 6));
    double lowest = data.points.front().temperature;
    for (const Measurement& m : data.points)
        lowest = std::min(lowest, m.temperature);
    const FitParameters parameters(**law, **shift, tRef, lowest);
    CheckFittable(data, groups, parameters);

    std::vector<FitPoint> points;
    for (const Measurement& m : data.points)
        points.push_back({m.temperature, m.shearRate,
                          std::log(m.viscosity * UnitsOf(Quantity::Viscosity).siToProgram)});

    // The starts in rising cost. The search ends early once the lowest minimum has been
    // reached from kAgreeingStarts of them: starts that agree are not worth repeating.
    const std::vector<StartingPoint> starts = StartingPoints(parameters, data, groups);
    std::vector<std::pair<double, std::vector<double>>> ordered;
    for (const StartingPoint& start : starts) {
        std::vector<double> theta = parameters.Pack(start.law, start.shift);
        const double cost = CostAt(parameters, points, theta);
        ordered.emplace_back(cost, std::move(theta));
    }
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::optional<Solution> best;
    int agreeing = 0;
    int done = 0;
    for (auto& [cost, theta] : ordered) {
        std::optional<Solution> solution =
            Solve(parameters, points, std::move(theta), options.maxIterations, options.cancel);
        ++done;
        if (options.progress)
            options.progress({done,
                              static_cast<int>(ordered.size()),
                              "start " + std::to_string(done) + " of " +
                                  std::to_string(ordered.size()) +
                                  (solution ? " converged" : " did not converge"),
                              {}});
        if (!solution)
            continue;
        if (best && std::abs(solution->cost - best->cost) <= kSameMinimum * best->cost) {
            if (++agreeing >= kAgreeingStarts)
                break;
        } else if (!best || solution->cost < best->cost) {
            best = std::move(solution);
            agreeing = 1;
        }
    }
    if (!best)
        throw FitFailure("the fit did not converge within " +
                         std::to_string(options.maxIterations) +
                         (options.maxIterations == 1 ? " iteration" : " iterations") +
                         " from any of its " + std::to_string(starts.size()) +
                         (starts.size() == 1 ? " starting point" : " starting points"));

    FitResult result;
    result.tRef = tRef;
    result.points = static_cast<int>(points.size());
    result.temperatures = static_cast<int>(groups.size());
    result.degreesOfFreedom = static_cast<int>(points.size() - parameters.size());
    result.startingPoints = static_cast<int>(starts.size());
    result.iterations = best->iterations;

    // 95 % intervals from the linearised covariance with Student's t, scaled by the variance
    // of the residuals about the fit.
    const double variance = 2 * best->cost / result.degreesOfFreedom;
    ThrowIfCancelled(options.cancel, kCancelled);
    const std::vector<double> covariance = Covariance(parameters, points, best->theta);
    const bool determined = !covariance.empty();
    const double t = boost::math::quantile(boost::math::complement(
        boost::math::students_t(result.degreesOfFreedom), (1 - kIntervalConfidence) / 2));
    const std::size_t p = parameters.size();

    ParameterValues lawValues, shiftValues;
    parameters.Unpack(best->theta.data(), lawValues, shiftValues);
    std::size_t free = 0;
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
                result.parameters.push_back(fitted);
                continue;
            }
            const FreeParameter& f = parameters.free()[free];
            const double theta = best->theta[free];
            fitted.fitted = true;
            fitted.scale = f.scale;
            const double edge = 1e-7 * std::max(1.0, std::abs(theta));
            fitted.atBound = theta - f.lower < edge || f.upper - theta < edge;
            if (determined) {
                const double half = t * std::sqrt(variance * covariance[free * p + free]);
                fitted.low = std::max(parameters.ValueOf(free, theta - half), f.lowestValue);
                fitted.high = std::min(parameters.ValueOf(free, theta + half), f.highestValue);
            }
            result.parameters.push_back(fitted);
            ++free;
        }
    };
    add(parameters.law().parameters, lawValues, false);
    add(parameters.shift().parameters, shiftValues, true);

    if (determined) {
        for (std::size_t i = 0; i < p; ++i)
            for (std::size_t j = i + 1; j < p; ++j) {
                const double r = covariance[i * p + j] /
                                 std::sqrt(covariance[i * p + i] * covariance[j * p + j]);
                result.correlations.push_back(
                    {parameters.free()[i].param->key, parameters.free()[j].param->key, r});
            }
    }

    // The fitted model over the data, checked for arithmetic faults that the trial steps of
    // the minimiser were allowed to raise.
    ClearArithmeticFlags();
    const ViscosityModel model = parameters.Model(best->theta.data());
    Ext sum = 0;
    for (const Measurement& m : data.points) {
        const double fitted = model.ViscosityAt(m.temperature, m.shearRate) /
                              UnitsOf(Quantity::Viscosity).siToProgram;
        const Ext relative = Ext(fitted) / m.viscosity - 1.0L;
        sum += relative * relative;
    }
    result.rmsRelativeError = Store(std::sqrt(sum / data.points.size()));
    result.curves = ComputeFitCurves(data, groups, model, tRef);
    if (std::fetestexcept(FE_DIVBYZERO | FE_INVALID | FE_OVERFLOW))
        throw FitFailure("the fitted model meets an arithmetic fault (overflow, division by "
                         "zero or an invalid operation) within the measured range");

    AddRemarks(result, parameters, determined,
               determined ? std::vector<std::string_view>{}
                          : Undetermined(parameters, points, best->theta));

    const std::string fileName = std::filesystem::path(data.file).filename().string();
    const std::string modelName =
        std::string((*law)->name) +
        (parameters.shift().parameters.empty() ? "" : " with " + std::string((*shift)->name));
    MaterialData& m = result.material;
    m.name = OneLine(options.name.empty() ? modelName + ", fitted to " + fileName : options.name);
    m.source = OneLine("fitted to " + data.file + ": " + std::to_string(result.points) +
                       " points at " + std::to_string(result.temperatures) +
                       (result.temperatures == 1 ? " temperature" : " temperatures") + ", " +
                       std::string(ColumnsOf(data.kind).description) + ", RMS relative error " +
                       SignificantText(100 * result.rmsRelativeError, 3) + " %");
    m.law = std::string((*law)->name);
    m.lawValues = lawValues;
    m.shift = std::string((*shift)->name);
    m.shiftValues = shiftValues;
    const std::string problem = CheckMaterial(m);
    if (!problem.empty())
        throw FitFailure("the fitted material is not usable: " + problem);
    return result;
}

} // namespace quorvane
