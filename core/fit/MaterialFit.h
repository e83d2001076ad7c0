#pragma once
// A material fitted to rheometer measurements: one least-squares fit of a law and a
// temperature shift to all temperatures at once, on the logarithm of the viscosity, so that
// every point weighs by its relative error whatever its magnitude. The model fitted is the
// one runs use (each law's and shift's own code), with bounds that keep every coefficient
// physical, started from several points (see FitStart.h), and the covariance of the
// coefficients at the optimum gives 95 % intervals and the correlations that tell which
// coefficients the data pin down only in combination.
//
// For a window and the command-line tool alike: FitMaterial takes the measurements and the
// options and returns the material, the table of coefficients, remarks in plain words and the
// curves to chart. It throws FitInputError for data or options that cannot be fitted,
// FitFailure when no fit converges and JobCancelled when told to stop.

#include "core/base/LongJob.h"
#include "core/fit/FitCurves.h"
#include "core/fit/FitParameters.h"
#include "core/fit/Measurements.h"
#include "core/material/MaterialData.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quorvane {

// The laws and shifts a fit can be asked for, by the names material files give them.
std::span<const LawDefinition* const> FittableLaws();
std::span<const ShiftDefinition* const> FittableShifts();

struct FitOptions {
    // A law of FittableLaws(), e.g. "cross".
    std::string law;
    // A shift of FittableShifts(); "none" fits the law alone to data at one temperature.
    std::string shift;
    // The shift's reference temperature, degC; unset: the middle measured temperature (the
    // lower of the two middle ones for an even count).
    std::optional<double> tRef;
    // The material's name; empty: made from the law, the shift and the file's name.
    std::string name;
    // Cap on the iterations of the fit from each starting point; default 200.
    int maxIterations = 200;
    // Set by another thread to end the fit after its current iteration (JobCancelled); may be
    // null. A window that closes while a large set is fitted needs no wait for the fit.
    const CancelToken* cancel = nullptr;
    // Told of each starting point fitted from: the starts done and the starts there are (the
    // fit ends early once enough of them agree). May be empty.
    ProgressReport progress;
};

// Coverage of the intervals.
inline constexpr double kIntervalConfidence = 0.95;
// Correlations at least this strong (in magnitude) are reported in words.
inline constexpr double kStrongCorrelation = 0.95;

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
    int iterations = 0; // of the fit kept
    ViscosityCurves curves;
};

FitResult FitMaterial(const MeasurementSet& data, const FitOptions& options);

} // namespace quorvane
