#pragma once
// What a fit to rheometer measurements needs to know of a law or a shift beyond its formula:
// how to start it from simple estimates on the measured curves, and which coefficients the
// data of a rheometer cannot settle. Each law and shift that can be fitted gives its recipe in
// its own file; one without a recipe is not offered for fitting. The estimates themselves are
// made by the fit (core/fit/FitStart.cpp).

#include "core/material/Parameter.h"

#include <algorithm>
#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

namespace quorvane {

// A straight line y = slope x + intercept on log-log axes.
struct LogLine {
    double slope = 0, intercept = 0;
};

// What the master curve at t_ref shows, on log-log axes in the program's units (ln of the
// viscosity in gf.s/cm2 against ln of the rate in 1/s).
struct CurveEstimate {
    double lnEta0 = 0;        // the Newtonian plateau
    double thinningSlope = 0; // d ln(eta) / d ln(rate) of the highest rates, not above 0
    double lnTransition = 0;  // ln of the rate where the plateau meets the thinning branch
    LogLine whole;            // a single power law through all points
};

// A coefficient a fit holds at a set value, and why (for reports).
struct HeldCoefficient {
    std::string_view key;
    double value; // program units
    std::string_view reason;
};

// Why a fit holds a viscosity at infinite shear rate at zero.
inline constexpr std::string_view kNoSecondPlateau =
    "held at 0: a melt shows no second plateau within a rheometer's range";

struct LawFitting {
    // Sets the law's free coefficients in `values` (its parameters' order, the held ones
    // already in place) from the estimate.
    void (*start)(const CurveEstimate& estimate, std::span<const ParameterInfo> params,
                  ParameterValues& values);
    // True for a law with a plateau and a transition: worth starting also with the plateau
    // raised and the transition moved, the least certain of the estimates.
    bool hasTransition;
    // Coefficients held fixed; every other one that is neither optional nor a reference
    // temperature is fitted.
    std::span<const HeldCoefficient> held;
    // Where the lists of fittable laws place it, lowest first; the first is the one a fit
    // window offers before any is chosen. Laws of equal places follow the table's order.
    int listed;
    // The coefficient that is the viscosity at zero shear rate, all that zero-shear
    // viscosities determine of the law (its other coefficients must then be held); empty for a
    // law without a Newtonian plateau, which such data cannot be fitted to.
    std::string_view zeroShear = {};
};

// What the measured curves tell of a shift: ln aT at each measured temperature relative to the
// one nearest t_ref, from the horizontal offsets between the curves.
struct ShiftEstimate {
    std::span<const double> temperatures; // of the groups of points, rising, degC
    std::span<const double> logShifts;    // ln aT of each group relative to `reference`
    std::size_t reference;                // the group nearest t_ref
    double tRef;                          // degC
    double lowestTemperature;             // of all points, degC
};

struct ShiftFitting {
    // The shift's values to start from (its parameters' order, t_ref included), one set or
    // several.
    std::vector<ParameterValues> (*start)(const ShiftEstimate& estimate,
                                          std::span<const ParameterInfo> params);
    // The lowest value of the positive coefficient `key` that keeps the shift defined over
    // data down to `lowestTemperature` (degC) when referred to `tRef`; NaN where only the
    // coefficient's range bounds it. Null for a shift defined at any temperature.
    double (*lowest)(std::string_view key, double tRef, double lowestTemperature) = nullptr;
};

// A power-law index from the slope of ln(eta) against ln(rate), kept within [0.05, highest].
inline double IndexFromSlope(double slope, double highest) {
    return std::clamp(1 + slope, 0.05, highest);
}

} // namespace quorvane
