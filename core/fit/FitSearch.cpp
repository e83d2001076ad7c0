#include "core/fit/FitSearch.h"

#include "core/fit/FitErrors.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <utility>

namespace quorvane {

namespace {

// Minima whose costs differ by less than this fraction are taken as one.
constexpr double kSameMinimum = 1e-7;
// The search for the lowest minimum ends once this many starts have reached it.
constexpr int kAgreeingStarts = 3;
// When no start converges within the cap, the one that came lowest is given this many times the
// cap again: one outlier (a point 2.4 times off) can lay a long flat valley before the minimum.
constexpr int kFurtherIterations = 20;

} // namespace

Solution BestFromStarts(const FitParameters& parameters, const std::vector<FitPoint>& points,
                        const std::vector<StartingPoint>& starts, int maxIterations,
                        const CancelToken* cancel, const ProgressReport& progress) {
    // The starts in rising cost.
    std::vector<std::pair<double, std::vector<double>>> ordered;
    for (const StartingPoint& start : starts) {
        std::vector<double> theta = parameters.Pack(start.law, start.shift);
        const double cost = CostAt(parameters, points, theta);
        ordered.emplace_back(cost, std::move(theta));
    }
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::optional<Solution> best;
    std::optional<Solution> lowestCut; // the lowest of those the cap ended
    int agreeing = 0;
    int done = 0;
    for (auto& [cost, theta] : ordered) {
        std::optional<Solution> solution =
            Solve(parameters, points, std::move(theta), maxIterations, cancel);
        ++done;
        if (progress)
            progress({done,
                      static_cast<int>(ordered.size()),
                      "start " + std::to_string(done) + " of " + std::to_string(ordered.size()) +
                          (solution && solution->converged ? " converged" : " did not converge"),
                      {}});
        if (!solution)
            continue;
        if (!solution->converged) {
            if (!lowestCut || solution->cost < lowestCut->cost)
                lowestCut = std::move(solution);
            continue;
        }
        if (best && std::abs(solution->cost - best->cost) <= kSameMinimum * best->cost) {
            if (++agreeing >= kAgreeingStarts)
                break;
        } else if (!best || solution->cost < best->cost) {
            best = std::move(solution);
            agreeing = 1;
        }
    }
    const auto iterations = [](int n) {
        return std::to_string(n) + (n == 1 ? " iteration" : " iterations");
    };
    if (!best && lowestCut) {
        const long further = static_cast<long>(maxIterations) * kFurtherIterations;
        const int cap = static_cast<int>(std::min<long>(further, 1000000));
        std::optional<Solution> continued =
            Solve(parameters, points, lowestCut->theta, cap, cancel);
        if (continued && continued->converged) {
            continued->iterations += lowestCut->iterations;
            continued->beyondCap = true;
            return std::move(*continued);
        }
        throw FitFailure("the fit did not converge within " + iterations(maxIterations) +
                         " from any of its " + std::to_string(starts.size()) +
                         (starts.size() == 1 ? " starting point" : " starting points") +
                         ", nor within " + iterations(cap) + " more from the best of them");
    }
    if (!best)
        throw FitFailure("the fit did not converge within " + iterations(maxIterations) +
                         " from any of its " + std::to_string(starts.size()) +
                         (starts.size() == 1 ? " starting point" : " starting points"));
    return std::move(*best);
}

} // namespace quorvane
