#pragma once
// A temperature shift factor aT(T) of time-temperature superposition, possibly depending on the
// local pressure. Each kind is a small class in its own file behind this interface.

#include "core/material/FitRecipe.h"
#include "core/material/Parameter.h"

#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

namespace quorvane {

// A temperature outside the range where a shift is defined (a WLF shift at or below its
// singular temperature). `lowest` is the temperature above which it is defined, degC.
class ShiftRangeError : public std::runtime_error {
public:
    ShiftRangeError(double temperature, double lowest, const std::string& message)
        : std::runtime_error(message), temperature_(temperature), lowest_(lowest) {}
    double temperature() const { return temperature_; }
    double lowest() const { return lowest_; }

private:
    double temperature_;
    double lowest_;
};

class TemperatureShift {
public:
    virtual ~TemperatureShift() = default;
    // aT at temperature `t` (degC) and gauge pressure `pressure` (gf/cm2 above the outlet),
    // rounded to double. Throws ShiftRangeError where the shift is not defined.
    virtual double Factor(double t, double pressure) const = 0;
    // True when Factor depends on the pressure, so that a run must find the pressures first.
    virtual bool DependsOnPressure() const { return false; }
};

// Everything the program knows of a shift, in the shift's own file.
struct ShiftDefinition {
    std::string_view name;    // as material files write it
    std::string_view formula; // for help texts and dialogs, in the parameters' keys
    std::span<const ParameterInfo> parameters;
    // Builds the shift from values in the program's units, which the caller has checked.
    std::unique_ptr<TemperatureShift> (*build)(const ParameterValues& values);
    // How a fit starts it; null for a shift that is not fitted.
    const ShiftFitting* fitting = nullptr;
};

} // namespace quorvane
