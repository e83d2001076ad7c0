#pragma once
// What a fit is asked for: the law and the shift, the reference temperature, the material's
// name and the cap on iterations; the laws and shifts that can be fitted; and the check of a
// request before anything is fitted.

#include "core/material/Models.h"

#include "core/base/LongJob.h"

#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace quorvane {

// The laws and shifts a fit can be asked for: those whose definitions say how a fit starts
// them. The laws in the places their definitions give, the shifts in the order of the table.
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
    // Coefficients held at given values instead of fitted, by key, in SI units as a material
    // file gives them ("n" = 0.3): what other data settle, or what the data cannot (a law's
    // coefficients beside zero-shear viscosities). Any coefficient of the law or the shift but
    // the reference temperature, which `tRef` sets.
    std::vector<std::pair<std::string, double>> held;
    // Cap on the iterations of the fit from each starting point; default 200.
    int maxIterations = 200;
    // Set by another thread to end the fit after its current iteration (JobCancelled); may be
    // null. A window that closes while a large set is fitted needs no wait for the fit.
    const CancelToken* cancel = nullptr;
    // Told of each starting point fitted from: the starts done and the starts there are (the
    // fit ends early once enough of them agree). May be empty.
    ProgressReport progress;
};

// Throws FitInputError (no file, no line) naming the first field of `options` that cannot be
// fitted: a law or a shift that is not fittable (with those that are), a cap on iterations
// below 1, a reference temperature given at or below absolute zero, a held coefficient that
// the law and the shift do not have, that is held twice or whose value is out of its range, or
// holds that leave nothing to fit.
void CheckFitOptions(const FitOptions& options);

// Throws FitInputError when the reference temperature `tRef` (degC) lies at or below absolute
// zero.
void CheckReferenceTemperature(double tRef);

// The names of FittableShifts(), "arrhenius, wlf, none", for messages.
std::string FittableShiftNames();

// The fittable definitions of the options' law and shift, which CheckFitOptions accepted.
const LawDefinition& FittedLaw(const FitOptions& options);
const ShiftDefinition& FittedShift(const FitOptions& options);

} // namespace quorvane
