#pragma once
// The root of an increasing function of one variable, from a start point: Newton steps with
// the caller's slope, kept inside the bracket that the residuals seen so far have closed, and
// a bisection of the bracket whenever a step would leave it or does not at least halve the step
// before last. While one side of the root is still unknown, steps are held to a largest size.
// The caller evaluates, tests its own tolerance and counts its own evaluations.

#include "core/base/Precision.h"

#include <cmath>
#include <limits>

namespace quorvane {

class SafeguardedRoot {
public:
    // The root is known to lie in [low, high]; an infinite end is not known yet.
    SafeguardedRoot(double low, double high, double maxStep)
        : low_(low), high_(high), maxStep_(maxStep) {}

    // The point to evaluate after x, whose residual f is not zero (negative: the root lies
    // above x), with `slope` the function's slope near x (not positive or not finite: none).
    double Next(double x, double f, double slope) {
        if (f < 0)
            low_ = x;
        else
            high_ = x;
        const bool closed = std::isfinite(low_) && std::isfinite(high_);
        const bool haveSlope = slope > 0 && std::isfinite(slope);
        const Ext newton = haveSlope ? Ext(x) - Ext(f) / slope : 0.0L;
        Ext next;
        if (closed) {
            const bool inside = haveSlope && newton > low_ && newton < high_;
            const bool fastEnough = std::fabs(newton - x) <= 0.5L * std::fabs(Ext(stepBefore_));
            next = inside && fastEnough ? newton : (Ext(low_) + high_) / 2.0L;
        } else {
            const Ext direction = f < 0 ? 1.0L : -1.0L;
            Ext step = haveSlope ? newton - x : direction * maxStep_;
            if (std::fabs(step) > maxStep_)
                step = direction * maxStep_;
            next = Ext(x) + step;
        }
        stepBefore_ = lastStep_;
        lastStep_ = Store(next - x);
        return Store(next);
    }

    double low() const { return low_; }
    double high() const { return high_; }

private:
    double low_;
    double high_;
    double maxStep_;
    double lastStep_ = std::numeric_limits<double>::infinity();
    double stepBefore_ = std::numeric_limits<double>::infinity();
};

} // namespace quorvane
