#pragma once
// The viscosity of one run: its law and shift, built once from a material.

#include "core/material/TemperatureShift.h"
#include "core/material/ViscosityLaw.h"

#include <memory>
#include <utility>

namespace quorvane {

class ViscosityModel {
public:
    ViscosityModel(std::unique_ptr<ViscosityLaw> law, std::unique_ptr<TemperatureShift> shift)
        : law_(std::move(law)), shift_(std::move(shift)) {}

    // aT at temperature t (degC) and gauge pressure (gf/cm2); throws ShiftRangeError.
    double ShiftFactor(double t, double pressure = 0) const { return shift_->Factor(t, pressure); }
    // Viscosity (gf.s/cm2) for a shift factor and the magnitude of a shear rate (1/s).
    double Viscosity(double shift, double shearRate) const {
        return law_->Viscosity(shift, shearRate);
    }
    double ViscosityAt(double t, double shearRate, double pressure = 0) const {
        return Viscosity(ShiftFactor(t, pressure), shearRate);
    }
    bool DependsOnPressure() const { return shift_->DependsOnPressure(); }

private:
    std::unique_ptr<ViscosityLaw> law_;
    std::unique_ptr<TemperatureShift> shift_;
};

} // namespace quorvane
