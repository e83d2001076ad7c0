#include "core/GoalSeek.h"

#include "core/InputFields.h"
#include "core/base/Errors.h"
#include "core/base/NumberText.h"
#include "core/material/Laws.h"
#include "core/material/Shifts.h"

#include <boost/math/tools/toms748_solve.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <span>
#include <string_view>

namespace quorvane {

namespace {

// Bracketing steps outward from the start: values double (or halve) up to this many times,
// a factor of about a million either way.
constexpr int kMaxExpansions = 20;

// Near a target of 0 the tolerance relative to the target vanishes: it is then relative to
// this fraction of the largest result the search has seen (a wall's heat flow of 1000 W sought
// to 0 is found within a thousandth of a watt at the default 1e-6).
constexpr double kZeroTargetScale = 1e-3;
// Once the result is seen to move in steps (two runs at different inputs give exactly the same
// result), a bracket this narrow, relative to the input, names the step.
constexpr double kStepBracket = 1e-9;

std::string Text(double value) {
    return FormatShortest(value, '.');
}

// The range the built-in melt's law or shift keeps a coefficient in (the Sutterby exponent a
// in [0, 1), eta0 and b above 0); any other input has the field's own test.
Range RangeOf(Field field) {
    const auto of = [](std::span<const ParameterInfo> params, std::string_view key) {
        for (const ParameterInfo& p : params)
            if (p.key == key)
                return p.range;
        return Range::Finite;
    };
    const std::span<const ParameterInfo> law = SutterbyLawDefinition().parameters;
    const std::span<const ParameterInfo> shift = ArrheniusAABBShiftDefinition().parameters;
    switch (field) {
    case Field::SutterbyEta0:
        return of(law, "eta0");
    case Field::SutterbyA:
        return of(law, "a");
    case Field::SutterbyB:
        return of(law, "b");
    case Field::ShiftAA:
        return of(shift, "aa");
    case Field::ShiftBB:
        return of(shift, "bb");
    default:
        return Range::Finite;
    }
}

class Search {
public:
    Search(const CalculationInputs& base, const GoalSeekRequest& request, const CancelToken* cancel,
           const ProgressReport& progress)
        : inputs_(base), request_(request), cancel_(cancel), progress_(progress),
          field_(InputFieldOf(request.input)), range_(RangeOf(request.input)) {}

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
        const auto tight = [this](double x, double y) {
            const double width =
                stepsSeen_ ? kStepBracket : 4 * std::numeric_limits<double>::epsilon();
            return std::fabs(x - y) <= width * std::max(std::fabs(x), std::fabs(y));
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
        return std::fabs(residual) <=
               request_.relativeTolerance *
                   std::max(std::fabs(request_.targetValue), kZeroTargetScale * largest_);
    }

    // The input's value x may be run: the field's own test and the law's range.
    std::optional<std::string> Refused(double x) const {
        CalculationInputs in = inputs_;
        in.*field_.real = x;
        if (const auto rejected = ValidateCalculationInputs(in))
            return std::string(*rejected);
        if (!InRange(range_, x))
            return "the law's " + Name() + " " + std::string(RangeText(range_));
        return std::nullopt;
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
        if (const auto rejected = Refused(x))
            Fail(GoalSeekError::Kind::RunFault,
                 Name() + " = " + Text(x) + " is not a valid input: " + *rejected);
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
        // A result that a different input gives exactly again moves in steps.
        for (const GoalSeekStep& step : steps_)
            if (step.result == result && step.input != x)
                stepsSeen_ = true;
        largest_ = std::max(largest_, std::fabs(result));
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
        for (const double end : {lo, hi})
            if (const auto rejected = Refused(end))
                Fail(GoalSeekError::Kind::BadRequest,
                     "the range to search ends at " + Name() + " = " + Text(end) +
                         ", which is not a valid input: " + *rejected);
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
                 ": the result " +
                 (stepsSeen_ ? "moves in steps, and jumps" : std::string("jumps")) + " from " +
                 resultAt(a) + " to " + resultAt(b) + " between " + Name() + " = " + Text(a) +
                 " and " + Text(b));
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
        const bool positive = !field_.notValidMessage.empty() || range_ == Range::Positive;
        // A law's range with ends of its own: [0, 1) for the Sutterby exponent, [0, inf) for a
        // coefficient that may be 0. A step that would leave it goes halfway to its end
        // instead (to 0 itself where 0 is allowed).
        const bool fromZero = range_ == Range::NonNegative || range_ == Range::BelowOne;
        const bool belowOne = range_ == Range::BelowOne;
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
                double x = positive
                               ? (upward ? from.first * 2 : from.first / 2)
                               : from.first + (upward ? 1 : -1) * step * std::ldexp(1.0, k - 1);
                if (fromZero && x < 0)
                    x = std::max(from.first, 0.0);
                if (belowOne && x >= 1)
                    x = (from.first + 1) / 2;
                if (x == from.first) { // at the end of the law's range
                    lastFault_ =
                        Name() + " " + std::string(RangeText(range_)) + " (the range of its law)";
                    open = false;
                    continue;
                }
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
    const Range range_;
    std::vector<GoalSeekStep> steps_;
    bool stepsSeen_ = false; // two inputs gave exactly the same result
    double largest_ = 0;     // the largest |result| seen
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
