#include "core/fit/FitProblem.h"

#include "core/fit/FitErrors.h"

#include <Eigen/Dense>
#include <ceres/ceres.h>

#include <memory>

namespace quorvane {

namespace {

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

} // namespace

double CostAt(const FitParameters& parameters, const std::vector<FitPoint>& points,
              std::vector<double> theta) {
    const auto problem = MakeProblem(parameters, points, theta);
    double cost = 0;
    if (!problem->Evaluate(ceres::Problem::EvaluateOptions(), &cost, nullptr, nullptr, nullptr) ||
        !std::isfinite(cost))
        return HUGE_VAL;
    return cost;
}

void ThrowIfFitCancelled(const CancelToken* cancel) {
    ThrowIfCancelled(cancel, "the fit was cancelled");
}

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
    ThrowIfFitCancelled(cancel);
    if (summary.termination_type != ceres::CONVERGENCE &&
        summary.termination_type != ceres::NO_CONVERGENCE)
        return std::nullopt;
    solution.converged = summary.termination_type == ceres::CONVERGENCE;
    solution.cost = summary.final_cost;
    solution.iterations = summary.num_successful_steps + summary.num_unsuccessful_steps;
    return solution;
}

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
    Eigen::VectorXd direction = svd.matrixV().col(svd.matrixV().cols() - 1);
    // The direction as relative changes of the values: a coefficient fitted by its logarithm
    // moves by d(theta) relatively already, one fitted directly by d(theta) / theta. Unscaled, a
    // WLF c1 of 2e7 fitted directly dwarfed the c2 of 4e8 fitted by its logarithm, and c1 was
    // named alone.
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        const auto k = static_cast<Eigen::Index>(i);
        if (parameters.free()[i].scale == FitScale::Linear && theta[i] != 0)
            direction(k) /= std::abs(theta[i]);
    }
    if (direction.norm() > 0)
        direction.normalize();
    std::vector<std::string_view> keys;
    for (std::size_t i = 0; i < parameters.size(); ++i)
        if (std::abs(direction(static_cast<Eigen::Index>(i))) > 0.3)
            keys.push_back(parameters.free()[i].param->key);
    return keys;
}

} // namespace quorvane
