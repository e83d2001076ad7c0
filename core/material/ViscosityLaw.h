#pragma once
// A law of shear thinning at the reference temperature, combined with a temperature shift by
// time-temperature superposition: eta(T, g) = aT(T) * eta_ref(aT(T) * g). Each law is a small
// class in its own file; the solver sees only this interface.
//
// Arithmetic follows the program's discipline: the reduced shear rate aT * g is rounded to
// double, eta_ref is evaluated in extended precision and rounded, and the product with aT is
// rounded again. Faults (overflow, invalid operations) are left in the floating-point flags
// for the caller to check. Each law keeps its own limit at zero rate; a pairing of a law with a
// shift that behaves otherwise is a combined model of its own (CombinedModel.h).

#include "core/material/FitRecipe.h"
#include "core/material/Parameter.h"

#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace quorvane {

class ViscosityLaw {
public:
    virtual ~ViscosityLaw() = default;
    // Viscosity in gf.s/cm2 for the shift factor `shift` of the local temperature and the
    // magnitude of the shear rate `shearRate` (1/s).
    virtual double Viscosity(double shift, double shearRate) const = 0;
};

// Everything the program knows of a law, in the law's own file: its parameters, its formula,
// how it is built and checked, and how a fit treats it.
struct LawDefinition {
    std::string_view name;    // as material files write it
    std::string_view formula; // for help texts and dialogs, in the parameters' keys
    std::span<const ParameterInfo> parameters;
    // Builds the law from values in the program's units (NaN for an optional one not given),
    // which the caller has checked against the parameters' ranges.
    std::unique_ptr<ViscosityLaw> (*build)(const ParameterValues& values);
    // Further checks across parameters; the message names what is wrong, or is empty.
    std::string (*check)(const ParameterValues& values) = nullptr;
    // How a fit starts it and what it holds fixed; null for a law that is not fitted.
    const LawFitting* fitting = nullptr;
};

} // namespace quorvane
