#pragma once
// What a fit gives: the material, every coefficient with its interval, the correlations, the
// remarks in plain words, how well it fits and the curves to chart.

#include "core/fit/FitParameters.h"
#include "core/material/MaterialData.h"
#include "core/material/ViscosityCurves.h"

#include <string>
#include <string_view>
#include <vector>

namespace quorvane {

// Coverage of the intervals.
inline constexpr double kIntervalConfidence = 0.95;
// Correlations at least this strong (in magnitude) are reported in words.
inline constexpr double kStrongCorrelation = 0.95;

// A fit that misses its measurements by more than this (RMS relative error) describes no
// material: a typo in the data or a law that cannot follow them. A power law laid over a
// Newtonian plateau misses by about 60 %, a poor fit but a material; twice off is none. Front
// ends write it only when asked to regardless.
inline constexpr double kAbsurdRmsError = 1.0;

struct FittedParameter {
    const ParameterInfo* param = nullptr; // key, quantity and range
    bool inShift = false;
    bool fitted = false;               // false: held at a chosen value, `note` says why
    FitScale scale = FitScale::Linear; // fitted by its logarithm: the interval is asymmetric
    double value = 0;                  // program units
    // The 95 % interval in program units, cut to the coefficient's physical range; NaN when
    // the data do not determine it.
    double low = 0, high = 0;
    bool atBound = false; // the fit ended on the edge of the coefficient's range
    std::string note;
};

// A point far beyond the scatter of the others about the fit: a typo, a slipped sample.
struct FitOutlier {
    int line = 0;              // in the file
    double temperature = 0;    // degC
    double rate = 0;           // in `rateUnit`
    std::string_view rateUnit; // "1/s", "rad/s"; empty for a zero-shear viscosity
    double viscosity = 0;      // Pa.s, measured
    double ratio = 1;          // measured / fitted
    double typicalRatio = 1;   // the others' typical factor off the fit, exp(1.4826 MAD)
};

struct ParameterCorrelation {
    std::string_view first, second; // keys
    double coefficient = 0;         // in [-1, 1]
};

struct FitResult {
    MaterialData material; // ready to write: law, shift, name, source; no thermal properties
    double tRef = 0;       // degC
    std::vector<FittedParameter> parameters; // the law's, then the shift's
    // Every pair of fitted coefficients, in the order of `parameters`; empty when the data
    // do not determine them. Pairs at kStrongCorrelation or above are named in `remarks`.
    std::vector<ParameterCorrelation> correlations;
    // Plain words on what the data do not pin down, one sentence each.
    std::vector<std::string> remarks;
    // sqrt(mean((fitted / measured - 1)^2)) over all points, as a fraction.
    double rmsRelativeError = 0;
    int points = 0;
    int temperatures = 0;
    int degreesOfFreedom = 0;
    int startingPoints = 0;
    int iterations = 0;   // of the fit kept
    int iterationCap = 0; // per starting point, as asked
    // No start converged within the cap; the lowest of them did when given more.
    bool beyondCap = false;
    // Points far beyond the scatter of the others, named in `remarks`.
    std::vector<FitOutlier> outliers;
    ViscosityCurves curves;
};

} // namespace quorvane
