#pragma once
// A law of shear thinning at the reference temperature, combined with a temperature shift by
// time-temperature superposition: eta(T, g) = aT(T) * eta_ref(aT(T) * g). Each law is a small
// class in its own file; the solver sees only this interface.
//
// Arithmetic follows the program's discipline: the reduced shear rate aT * g is rounded to
// double, eta_ref is evaluated in extended precision and rounded, and the product with aT is
// rounded again. Faults (overflow, invalid operations) are left in the floating-point flags
// for the caller to check.

#include "core/material/Parameter.h"

#include <memory>
#include <span>
#include <string_view>

namespace quorvane {

class ViscosityLaw {
public:
    virtual ~ViscosityLaw() = default;
    // Viscosity in gf.s/cm2 for the shift factor `shift` of the local temperature and the
    // magnitude of the shear rate `shearRate` (1/s).
    virtual double Viscosity(double shift, double shearRate) const = 0;
};

// How the built-in combination treats very low reduced shear rates: the Sutterby law paired
// with its own Arrhenius shift replaces a reduced rate not above 1e-4 by 0.001, exactly as the
// program always has; any other pairing uses the law's own limit at zero rate, because with a
// shift referred to a distant temperature the reduced rates of a whole run can lie below any
// fixed floor.
enum class LowRateRule { OwnLimit, BuiltInFloor };

struct LawDefinition {
    std::string_view name;    // as material files write it
    std::string_view formula; // for help texts and dialogs, in the parameters' keys
    std::span<const ParameterInfo> parameters;
    // Builds the law from values in the program's units (NaN for an optional one not given),
    // which the caller has checked against the parameters' ranges.
    std::unique_ptr<ViscosityLaw> (*build)(const ParameterValues& values, LowRateRule rule);
    // Further checks across parameters; the message names what is wrong, or is empty.
    std::string (*check)(const ParameterValues& values) = nullptr;
};

} // namespace quorvane
