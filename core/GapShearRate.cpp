#include "core/GapShearRate.h"

#include "core/SafeguardedRoot.h"
#include "core/base/Precision.h"

#include <cmath>
#include <limits>

namespace quorvane {

namespace {

// Slopes of ln(eta g) against ln g that a secant may report: the laws give between 0 (the
// limit of extreme shear thinning) and 1 (Newtonian); outside a wide margin around that, a
// secant across a sharp bend is not believed and the last slope is kept.
constexpr Ext kMinSlope = 1e-3L;
constexpr Ext kMaxSlope = 1e3L;
// The largest step in ln g while the root is bracketed on one side only: e^30 = 1e13.
constexpr double kMaxLogStep = 30.0;
// ln g is kept where exp neither overflows nor underflows: rates of e^-700 to e^700 1/s.
constexpr Ext kLogRateLimit = 700.0L;
// Stresses below this (gf/cm2) carry no shear rate a double can tell from zero.
constexpr double kSmallestStress = 1e-290;

} // namespace

void StartShearRateMemory(ShearRateMemory& memory, double rate, double viscosity, double logShift) {
    memory.reducedLogRate = Store(std::log(Ext(rate)) + logShift);
    memory.logStress = Store(std::log(Ext(viscosity) * rate));
    memory.slope = 1;
}

ShearRateSolution SolveShearRate(const ViscosityModel& model, double shift, double logShift,
                                 double stressMagnitude, ShearRateMemory& memory, double tolerance,
                                 int maxEvaluations) {
    ShearRateSolution out;
    if (!(stressMagnitude > kSmallestStress)) {
        out.rate = 0;
        out.viscosity = model.Viscosity(shift, 0.0);
        out.slope = 1;
        out.evaluations = 1;
        out.converged = true;
        return out;
    }
    // The logarithms are taken in double: they only steer the search. The residual is the
    // logarithm of a ratio formed in extended precision, close to 1 near the root, where the
    // double logarithm keeps every digit the test needs.
    const double target = std::log(stressMagnitude);
    Ext slope = memory.slope;
    // The line through the remembered point with the remembered slope.
    Ext x = Ext(memory.reducedLogRate) - logShift + (Ext(target) - memory.logStress) / slope;
    SafeguardedRoot root(-std::numeric_limits<double>::infinity(),
                         std::numeric_limits<double>::infinity(), kMaxLogStep);
    Ext previousX = 0;
    Ext previousF = 0;
    for (int evaluation = 1;; ++evaluation) {
        if (x > kLogRateLimit)
            x = kLogRateLimit;
        if (x < -kLogRateLimit)
            x = -kLogRateLimit;
        const double rate = std::exp(Store(x));
        const double eta = model.Viscosity(shift, rate);
        const Ext f = std::log(Store(Ext(eta) * rate / stressMagnitude));
        const Ext logStress = Ext(target) + f;
        if (evaluation > 1 && x != previousX) {
            const Ext secant = (f - previousF) / (x - previousX);
            if (secant > kMinSlope && secant < kMaxSlope)
                slope = secant;
        }
        memory.reducedLogRate = Store(x + logShift);
        memory.logStress = Store(logStress);
        memory.slope = Store(slope);
        out.rate = rate;
        out.viscosity = eta;
        out.slope = Store(slope);
        out.evaluations = evaluation;
        out.residual = Store(std::fabs(f));
        // A NaN residual ends the search too; the caller reads the flags.
        if (!(std::fabs(f) > tolerance)) {
            out.converged = true;
            return out;
        }
        if (evaluation >= maxEvaluations)
            return out;
        previousX = x;
        previousF = f;
        x = root.Next(Store(x), Store(f), Store(slope));
    }
}

} // namespace quorvane
