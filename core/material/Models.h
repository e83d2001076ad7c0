#pragma once
// Laws, shifts and combined models by name, and the viscosity model of a run built from a
// material.

#include "core/material/Laws.h"
#include "core/material/MaterialData.h"
#include "core/material/Shifts.h"

#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace quorvane {

// A model that data sheets give as one set, law and shift together ("cross-wlf").
struct CombinedDefinition {
    std::string_view name;
    std::string_view formula;
    std::span<const ParameterInfo> parameters;
    std::string_view law;   // the law it is made of
    std::string_view shift; // the shift it is made of
};

std::span<const LawDefinition* const> AllLaws();
std::span<const ShiftDefinition* const> AllShifts();
std::span<const CombinedDefinition* const> AllCombined();

const LawDefinition* FindLaw(std::string_view name);
const ShiftDefinition* FindShift(std::string_view name);
const CombinedDefinition* FindCombined(std::string_view name);

// The parameter lists of a material's law (or combined model) and shift (empty for none).
std::span<const ParameterInfo> LawParameters(const MaterialData& material);
std::span<const ParameterInfo> ShiftParameters(const MaterialData& material);

// What is wrong with a material's names and values, or empty: an unknown law or shift, a
// missing parameter, a value out of its range, a failed check across parameters.
std::string CheckMaterial(const MaterialData& material);

// The viscosity of one run: its law and shift, built once.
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

// The model of a material that CheckMaterial accepts.
ViscosityModel BuildViscosityModel(const MaterialData& material);

// The built-in material with the given Sutterby and shift coefficients.
MaterialData BuiltInMaterial(double eta0, double a, double b, double aa, double bb);

} // namespace quorvane
