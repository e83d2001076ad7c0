#include "core/fit/FitStart.h"

#include "core/material/Quantity.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace quorvane {

namespace {

// One curve on log-log axes: x = ln(rate), y = ln(viscosity in gf.s/cm2), rising in x, one
// point per rate.
struct LogCurve {
    std::vector<double> x, y;
};

LogCurve CurveOf(const MeasurementSet& set, const TemperatureGroup& group) {
    const double toProgram = UnitsOf(Quantity::Viscosity).siToProgram;
    LogCurve curve;
    std::vector<int> repeats;
    for (const std::size_t i : group.points) {
        const double x = std::log(set.points[i].shearRate);
        const double y = std::log(set.points[i].viscosity * toProgram);
        if (!curve.x.empty() && curve.x.back() == x) {
            // A rate measured again: the curve passes through the mean.
            curve.y.back() += (y - curve.y.back()) / ++repeats.back();
            continue;
        }
        curve.x.push_back(x);
        curve.y.push_back(y);
        repeats.push_back(1);
    }
    return curve;
}

// The curve's value at x within its range, linear between points.
double Interpolate(const LogCurve& c, double x) {
    const auto upper = std::upper_bound(c.x.begin(), c.x.end(), x);
    if (upper == c.x.begin())
        return c.y.front();
    if (upper == c.x.end())
        return c.y.back();
    const std::size_t k = static_cast<std::size_t>(upper - c.x.begin());
    const double w = (x - c.x[k - 1]) / (c.x[k] - c.x[k - 1]);
    return c.y[k - 1] + w * (c.y[k] - c.y[k - 1]);
}

// Mean squared distance between the curves when `moved` is shifted by s along the line of
// slope -1, over the points of each that fall within the other's range; NaN when fewer than
// `needed` points overlap.
double Mismatch(const LogCurve& fixed, const LogCurve& moved, double s, std::size_t needed) {
    double sum = 0;
    std::size_t count = 0;
    for (std::size_t i = 0; i < moved.x.size(); ++i) {
        const double x = moved.x[i] + s;
        if (x < fixed.x.front() || x > fixed.x.back())
            continue;
        const double d = moved.y[i] - s - Interpolate(fixed, x);
        sum += d * d;
        ++count;
    }
    for (std::size_t j = 0; j < fixed.x.size(); ++j) {
        const double x = fixed.x[j] - s;
        if (x < moved.x.front() || x > moved.x.back())
            continue;
        const double d = fixed.y[j] + s - Interpolate(moved, x);
        sum += d * d;
        ++count;
    }
    return count >= needed ? sum / static_cast<double>(count)
                           : std::numeric_limits<double>::quiet_NaN();
}

// ln aT(moved) - ln aT(fixed): the shift that lays `moved` over `fixed`, by a coarse search
// refined once; 0 when the curves cannot be laid over each other.
double OffsetBetween(const LogCurve& fixed, const LogCurve& moved) {
    // A single point matches any curve at some shift; ask for half the points or two.
    const std::size_t needed =
        std::max<std::size_t>(std::min<std::size_t>(2, fixed.x.size() + moved.x.size()),
                              (fixed.x.size() + moved.x.size() + 1) / 2);
    double best = 0, bestMismatch = std::numeric_limits<double>::infinity();
    const auto search = [&](double from, double to, double step) {
        const int steps = static_cast<int>(std::lround((to - from) / step));
        for (int k = 0; k <= steps; ++k) {
            const double s = from + k * step;
            const double m = Mismatch(fixed, moved, s, needed);
            if (m < bestMismatch) {
                bestMismatch = m;
                best = s;
            }
        }
    };
    // Shift factors of melts over a rheometer's temperatures lie well within e^+-20.
    search(-20, 20, 0.05);
    if (std::isfinite(bestMismatch))
        search(best - 0.05, best + 0.05, 0.002);
    return best;
}

// Least-squares line through the points [from, x.size()).
LogLine FitLine(const std::vector<double>& x, const std::vector<double>& y, std::size_t from) {
    const std::size_t n = x.size() - from;
    if (n == 0)
        return {};
    double mx = 0, my = 0;
    for (std::size_t i = from; i < x.size(); ++i) {
        mx += x[i];
        my += y[i];
    }
    mx /= static_cast<double>(n);
    my /= static_cast<double>(n);
    double sxx = 0, sxy = 0;
    for (std::size_t i = from; i < x.size(); ++i) {
        sxx += (x[i] - mx) * (x[i] - mx);
        sxy += (x[i] - mx) * (y[i] - my);
    }
    LogLine line;
    line.slope = sxx > 0 ? sxy / sxx : 0;
    line.intercept = my - line.slope * mx;
    return line;
}

CurveEstimate EstimateCurve(std::vector<std::pair<double, double>> points) {
    std::sort(points.begin(), points.end());
    std::vector<double> x, y;
    for (const auto& [px, py] : points) {
        x.push_back(px);
        y.push_back(py);
    }
    CurveEstimate e;
    e.lnEta0 = *std::max_element(y.begin(), y.end());
    e.whole = FitLine(x, y, 0);
    // The branch of the highest rates: the top third of the points, two at least.
    const std::size_t top = std::max<std::size_t>(2, x.size() / 3);
    const LogLine branch = FitLine(x, y, x.size() > top ? x.size() - top : 0);
    e.thinningSlope = std::min(0.0, branch.slope);
    // Where the branch meets the plateau; beyond the highest rate when the curve has not yet
    // turned down noticeably.
    e.lnTransition =
        branch.slope < -0.05 ? (e.lnEta0 - branch.intercept) / branch.slope : x.back() + 1.0;
    return e;
}

// The mean of ln(viscosity in gf.s/cm2) over a group's points.
double MeanLogViscosity(const MeasurementSet& set, const TemperatureGroup& group) {
    double sum = 0;
    for (const std::size_t i : group.points)
        sum += std::log(set.points[i].viscosity * UnitsOf(Quantity::Viscosity).siToProgram);
    return sum / static_cast<double>(group.points.size());
}

} // namespace

std::vector<double> EstimateLogShifts(const MeasurementSet& set,
                                      const std::vector<TemperatureGroup>& groups,
                                      std::size_t reference) {
    if (set.kind == MeasurementKind::ZeroShear) {
        // eta0(T) = aT eta0(t_ref): the shift is the ratio of the plateaus themselves.
        std::vector<double> logShifts;
        for (const TemperatureGroup& g : groups)
            logShifts.push_back(MeanLogViscosity(set, g));
        const double atReference = logShifts[reference];
        for (double& s : logShifts)
            s -= atReference;
        return logShifts;
    }
    std::vector<LogCurve> curves;
    for (const TemperatureGroup& g : groups)
        curves.push_back(CurveOf(set, g));
    std::vector<double> logShifts(groups.size(), 0.0);
    for (std::size_t k = reference + 1; k < groups.size(); ++k)
        logShifts[k] = logShifts[k - 1] + OffsetBetween(curves[k - 1], curves[k]);
    for (std::size_t k = reference; k-- > 0;)
        logShifts[k] = logShifts[k + 1] - OffsetBetween(curves[k], curves[k + 1]);
    return logShifts;
}

std::vector<StartingPoint> StartingPoints(const FitParameters& parameters,
                                          const MeasurementSet& set,
                                          const std::vector<TemperatureGroup>& groups) {
    const LawFitting* lawFitting = parameters.law().fitting;
    const ShiftFitting* shiftFitting = parameters.shift().fitting;
    if (!lawFitting || !shiftFitting)
        return {};

    // The group nearest t_ref is the reference of the offsets.
    std::size_t reference = 0;
    for (std::size_t k = 1; k < groups.size(); ++k)
        if (std::abs(groups[k].temperature - parameters.tRef()) <
            std::abs(groups[reference].temperature - parameters.tRef()))
            reference = k;
    const std::vector<double> logShifts = EstimateLogShifts(set, groups, reference);
    std::vector<double> temperatures;
    for (const TemperatureGroup& g : groups)
        temperatures.push_back(g.temperature);
    const ShiftEstimate shiftEstimate{temperatures, logShifts, reference, parameters.tRef(),
                                      parameters.lowestTemperature()};
    const std::span<const ParameterInfo> shiftParams = parameters.shift().parameters;
    const std::span<const ParameterInfo> lawParams = parameters.law().parameters;

    std::vector<StartingPoint> starts;
    for (const ParameterValues& shiftValues : shiftFitting->start(shiftEstimate, shiftParams)) {
        // The data reduced to t_ref by this shift: x + ln aT, y - ln aT.
        const auto shift = parameters.shift().build(shiftValues);
        if (set.kind == MeasurementKind::ZeroShear) {
            // The plateau at t_ref is the mean of the reduced viscosities; the law's other
            // coefficients are held, so one start per shift is enough.
            CurveEstimate plateau;
            for (const TemperatureGroup& g : groups)
                plateau.lnEta0 +=
                    MeanLogViscosity(set, g) - std::log(shift->Factor(g.temperature, 0));
            plateau.lnEta0 /= static_cast<double>(groups.size());
            plateau.whole.intercept = plateau.lnEta0;
            StartingPoint start;
            start.law = parameters.HeldLawValues();
            lawFitting->start(plateau, lawParams, start.law);
            start.shift = shiftValues;
            starts.push_back(std::move(start));
            continue;
        }
        std::vector<std::pair<double, double>> reduced;
        const double toProgram = UnitsOf(Quantity::Viscosity).siToProgram;
        for (const TemperatureGroup& g : groups) {
            const double logShift = std::log(shift->Factor(g.temperature, 0));
            for (const std::size_t i : g.points)
                reduced.emplace_back(std::log(set.points[i].shearRate) + logShift,
                                     std::log(set.points[i].viscosity * toProgram) - logShift);
        }
        const CurveEstimate estimate = EstimateCurve(reduced);
        std::vector<CurveEstimate> variants = {estimate};
        if (lawFitting->hasTransition) {
            // The plateau may not be reached within the data, and the transition is the
            // least certain of the estimates: start also from a higher plateau and from
            // transitions a decade either side.
            variants.clear();
            for (const double plateau : {0.0, 1.0})
                for (const double transition : {0.0, -2.3, 2.3}) {
                    CurveEstimate v = estimate;
                    v.lnEta0 += plateau;
                    v.lnTransition += transition;
                    variants.push_back(v);
                }
        }
        for (const CurveEstimate& v : variants) {
            StartingPoint start;
            start.law = parameters.HeldLawValues();
            lawFitting->start(v, lawParams, start.law);
            start.shift = shiftValues;
            starts.push_back(std::move(start));
        }
    }
    return starts;
}

} // namespace quorvane
