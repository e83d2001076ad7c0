#include "core/GoalSeek.h"

#include "core/InputFields.h"
#include "core/base/Errors.h"
#include "core/base/NumberText.h"

#include <boost/math/tools/toms748_solve.hpp>

#include <cmath>
#include <limits>

namespace quorvane {

namespace {

// Bracketing steps outward from the start: values double (or halve) up to this many times,
// a factor of about a million either way.
constexpr int kMaxExpansions = 20;

std::string Text(double value) {
    return FormatShortest(value, '.');
}

class Search {
public:
    Search(const CalculationInputs& base, const GoalSeekRequest& request, const CancelToken* cancel,
           const ProgressReport& progress)
        : inputs_(base), request_(request), cancel_(cancel), progress_(progress),
          field_(InputFieldOf(request.input)) {}

    GoalSeekResult Run() {
        CheckGoalSeekRequest(request_);
        const auto [lo, hi] = request_.between ? Ends(*request_.between) : Bracket();
        auto f = [this](double x) {
            const double r = Evaluate(x) - request_.targetValue;
            // Within the tolerance counts as the root: the solver stops there.
            return Close(r) ? 0.0 : r;
        };
        double a = lo.first, b = hi.first;
        double fa = lo.second - request_.targetValue, fb = hi.second - request_.targetValue;
        if (Close(fa))
            return Finish(a);
        if (Close(fb))
            return Finish(b);
        boost::uintmax_t iterations = static_cast<boost::uintmax_t>(
            std::max(1, request_.maxRuns - static_cast<int>(steps_.size())));
        const auto tight = [](double x, double y) {
            return std::fabs(x - y) <= 4 * std::numeric_limits<double>::epsilon() *
                                           std::max(std::fabs(x), std::fabs(y));
        };
        const auto root = boost::math::tools::toms748_solve(f, a, b, fa, fb, tight, iterations);
        // The last evaluation met the tolerance, or the bracket closed on a point.
        const GoalSeekStep& last = steps_.back();
        if (Close(last.result - request_.targetValue))
            return Finish(last.input);
        if (static_cast<int>(steps_.size()) >= request_.maxRuns)
            Fail(GoalSeekError::Kind::NotConverged,
                 "the search stopped after " + std::to_string(steps_.size()) +
                     " runs without reaching the target within " +
                     Text(request_.relativeTolerance) + " of it; the last bracket was " +
                     Text(root.first) + " to " + Text(root.second));
        // The bracket closed on a point where the result still misses the target: it jumps
        // there (the hottest point moving from one station to another, say), and no input
        // reaches the target.
        Jumps(root.first, root.second);
    }

private:
    [[noreturn]] void Fail(GoalSeekError::Kind kind, const std::string& message) const {
        throw GoalSeekError(kind, message);
    }

    bool Close(double residual) const {
        return std::fabs(residual) <= request_.relativeTolerance * std::fabs(request_.targetValue);
    }

    std::string Name() const { return std::string(field_.option); }
    std::string Target() const { return std::string(request_.target->name); }

    // The target quantity at input value x: one whole run.
    double Evaluate(double x) {
        if (static_cast<int>(steps_.size()) >= request_.maxRuns)
            Fail(GoalSeekError::Kind::NotConverged,
                 "the search reached its limit of " + std::to_string(request_.maxRuns) + " runs");
        CalculationInputs in = inputs_;
        in.*field_.real = x;
        if (const auto rejected = ValidateCalculationInputs(in))
            Fail(GoalSeekError::Kind::RunFault,
                 Name() + " = " + Text(x) + " is not a valid input: " + std::string(*rejected));
        double result = 0;
        try {
            lastResults_ = RunAndDerive(in, request_.settings);
            lastInput_ = x;
            const auto value = lastResults_.*request_.target->member;
            if (!value)
                Fail(GoalSeekError::Kind::BadRequest, Target() + " is not computed by a run");
            result = *value;
        } catch (const GoalSeekError&) {
            throw;
        } catch (const std::exception& error) {
            Fail(GoalSeekError::Kind::RunFault,
                 "the run at " + Name() + " = " + Text(x) + " failed: " + error.what());
        }
        steps_.push_back({x, result});
        if (progress_) {
            const int runs = static_cast<int>(steps_.size());
            progress_({runs,
                       0,
                       "run " + std::to_string(runs) + ": " + Name() + " = " + Text(x) + " gives " +
                           Text(result),
                       {x, result}});
        }
        ThrowIfCancelled(cancel_, "the search was cancelled");
        return result;
    }

    using Point = std::pair<double, double>; // input, result

    std::pair<Point, Point> Ends(std::pair<double, double> range) {
        const double lo = std::min(range.first, range.second);
        const double hi = std::max(range.first, range.second);
        // A range the input may not take is a mistake in the request, not a fault of a run.
        for (const double end : {lo, hi}) {
            CalculationInputs in = inputs_;
            in.*field_.real = end;
            if (const auto rejected = ValidateCalculationInputs(in))
                Fail(GoalSeekError::Kind::BadRequest,
                     "the range to search ends at " + Name() + " = " + Text(end) +
                         ", which is not a valid input: " + std::string(*rejected));
        }
        const Point a{lo, Evaluate(lo)};
        const Point b{hi, Evaluate(hi)};
        if ((a.second - request_.targetValue) * (b.second - request_.targetValue) > 0)
            NotReached(a, b);
        return {a, b};
    }

    [[noreturn]] void Jumps(double a, double b) const {
        const auto resultAt = [this](double x) {
            for (const GoalSeekStep& step : steps_)
                if (step.input == x)
                    return Text(step.result);
            return std::string("?");
        };
        Fail(GoalSeekError::Kind::NotReached,
             Target() + " = " + Text(request_.targetValue) + " is not reached for " + Name() +
                 ": the result jumps from " + resultAt(a) + " to " + resultAt(b) + " between " +
                 Name() + " = " + Text(a) + " and " + Text(b));
    }

    [[noreturn]] void NotReached(const Point& a, const Point& b) const {
        Fail(GoalSeekError::Kind::NotReached,
             Target() + " = " + Text(request_.targetValue) + " is not reached for " + Name() +
                 " between " + Text(a.first) + " and " + Text(b.first) + ": the runs there give " +
                 Text(a.second) + " and " + Text(b.second));
    }

    // From the current value outward: inputs that must stay positive double and halve, the
    // others move by a growing step; each side goes on until the result crosses the target.
    std::pair<Point, Point> Bracket() {
        const double start = inputs_.*field_.real;
        const bool positive = !field_.notValidMessage.empty();
        const Point origin{start, Evaluate(start)};
        if (Close(origin.second - request_.targetValue))
            return {origin, origin};
        Point up = origin, down = origin;
        bool upOpen = true, downOpen = true;
        const double step = std::max(std::fabs(start) * 0.1, 1.0);
        for (int k = 1; k <= kMaxExpansions && (upOpen || downOpen); ++k) {
            for (const bool upward : {true, false}) {
                bool& open = upward ? upOpen : downOpen;
                if (!open)
                    continue;
                Point& from = upward ? up : down;
                const double x =
                    positive ? (upward ? from.first * 2 : from.first / 2)
                             : from.first + (upward ? 1 : -1) * step * std::ldexp(1.0, k - 1);
                Point next;
                try {
                    next = {x, Evaluate(x)};
                } catch (const GoalSeekError& error) {
                    // A value outside what the inputs admit or what the model can run closes
                    // that side; the search goes on the other, and the fault is reported if
                    // nothing brackets the target.
                    if (error.kind() != GoalSeekError::Kind::RunFault)
                        throw;
                    lastFault_ = error.what();
                    open = false;
                    continue;
                }
                if ((from.second - request_.targetValue) * (next.second - request_.targetValue) <=
                    0)
                    return upward ? std::pair{from, next} : std::pair{next, from};
                from = next;
            }
        }
        std::string message = Target() + " = " + Text(request_.targetValue) +
                              " is not reached for " + Name() + " between " + Text(down.first) +
                              " and " + Text(up.first) + ": the runs there give " +
                              Text(down.second) + " and " + Text(up.second);
        if (!lastFault_.empty())
            message += "; beyond, " + lastFault_;
        Fail(GoalSeekError::Kind::NotReached, message);
    }

    GoalSeekResult Finish(double value) {
        GoalSeekResult result;
        result.value = value;
        if (!lastInput_ || *lastInput_ != value)
            Evaluate(value);
        result.results = lastResults_;
        result.reached = *(result.results.*request_.target->member);
        result.steps = steps_;
        result.runs = static_cast<int>(steps_.size());
        return result;
    }

    const CalculationInputs& inputs_;
    const GoalSeekRequest& request_;
    const CancelToken* cancel_;
    const ProgressReport& progress_;
    const InputField& field_;
    std::vector<GoalSeekStep> steps_;
    std::optional<double> lastInput_;
    DerivedResults lastResults_;
    std::string lastFault_;
};

} // namespace

void CheckGoalSeekRequest(const GoalSeekRequest& request) {
    const auto require = [](bool ok, const std::string& message) {
        if (!ok)
            throw GoalSeekError(GoalSeekError::Kind::BadRequest, message);
    };
    const auto member = [](const char* name, const char* what) {
        return std::string("GoalSeekRequest::") + name + " must be " + what;
    };
    const InputField& input = InputFieldOf(request.input);
    require(input.kind == FieldKind::Real,
            "only a real input can be sought, not " + std::string(input.option));
    require(request.target != nullptr, "no target quantity");
    require(std::isfinite(request.targetValue), member("targetValue", "finite"));
    if (request.between)
        require(std::isfinite(request.between->first) && std::isfinite(request.between->second) &&
                    request.between->first != request.between->second,
                member("between", "two different finite values"));
    require(request.relativeTolerance > 0 && std::isfinite(request.relativeTolerance),
            member("relativeTolerance", "positive and finite"));
    require(request.maxRuns >= 1, member("maxRuns", "at least 1"));
    try {
        CheckSolverSettings(request.settings);
    } catch (const std::invalid_argument& error) {
        require(false, std::string("GoalSeekRequest::settings: ") + error.what());
    }
}

GoalSeekResult SeekGoal(const CalculationInputs& base, const GoalSeekRequest& request,
                        const CancelToken* cancel, const ProgressReport& progress) {
    return Search(base, request, cancel, progress).Run();
}

} // namespace quorvane
