#pragma once
// How the coefficients of a law and a shift are fitted. Each coefficient is either free or
// held fixed; a free one is fitted as a number theta that maps to its value:
//   - a positive quantity (a viscosity, a stress, a time) by its logarithm, value = exp(theta),
//     which keeps it positive and makes a factor of two the same step at any magnitude;
//   - an exponent or a non-negative constant linearly, value = theta * unit, with bounds that
//     keep it physical (0 < n <= 1, 0 <= a < 1, e_a >= 0, c1 >= 0).
// Held fixed: a reference temperature (chosen, not fitted), an optional coefficient (left
// out), and the few coefficients the data of a rheometer cannot settle (each law's
// LawFitting::held). The ranges come from each coefficient's own ParameterInfo, a bound the
// data's temperatures set from the shift's ShiftFitting::lowest; only what fitting adds to
// them is here.

#include "core/material/Models.h"

#include <limits>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quorvane {

enum class FitScale { Linear, Logarithmic };

inline constexpr double kUnbounded = std::numeric_limits<double>::infinity();

struct FreeParameter {
    const ParameterInfo* param = nullptr;
    bool inShift = false;
    std::size_t index = 0; // in the law's or the shift's parameter list
    FitScale scale = FitScale::Linear;
    double unit = 1;            // linear scale: value = theta * unit (program units)
    double lower = -kUnbounded; // bounds of theta
    double upper = kUnbounded;
    // The physical range of the value, to which intervals are cut (program units).
    double lowestValue = -kUnbounded;
    double highestValue = kUnbounded;
};

// The reason of a coefficient held at the value FitOptions::held gives.
inline constexpr std::string_view kHeldAsAsked = "held as asked";

struct HeldParameter {
    const ParameterInfo* param = nullptr;
    bool inShift = false;
    std::size_t index = 0;
    double value = 0;   // program units; NaN for an optional coefficient left out
    std::string reason; // why it is not fitted, for reports
};

class FitParameters {
public:
    // `lowestTemperature` is the lowest measured temperature, degC: the shift must be defined
    // there, which may bound one of its coefficients (a WLF shift's c2) from below.
    // `held` are coefficients held as asked, by key, in SI units (FitOptions::held).
    FitParameters(const LawDefinition& law, const ShiftDefinition& shift, double tRef,
                  double lowestTemperature,
                  const std::vector<std::pair<std::string, double>>& held = {});

    const LawDefinition& law() const { return *law_; }
    const ShiftDefinition& shift() const { return *shift_; }
    double tRef() const { return tRef_; }
    double lowestTemperature() const { return lowestTemperature_; }
    std::size_t size() const { return free_.size(); }
    const std::vector<FreeParameter>& free() const { return free_; }
    const std::vector<HeldParameter>& held() const { return held_; }

    double ValueOf(std::size_t i, double theta) const;
    double ThetaOf(std::size_t i, double value) const;

    // The law's and the shift's values for the fitted numbers `theta` (size() of them).
    void Unpack(const double* theta, ParameterValues& lawValues,
                ParameterValues& shiftValues) const;
    // The fitted numbers of the values, moved inside the bounds.
    std::vector<double> Pack(const ParameterValues& lawValues,
                             const ParameterValues& shiftValues) const;

    // The model that runs use, built from `theta` without the range checks of a material
    // file: a finite-difference step may go a hair past a bound such as n = 1, where each
    // law's formula is still defined.
    ViscosityModel Model(const double* theta) const;

    // The law's and the shift's values with the held ones in place and the free ones NaN.
    ParameterValues HeldLawValues() const;
    ParameterValues HeldShiftValues() const;

private:
    const LawDefinition* law_;
    const ShiftDefinition* shift_;
    double tRef_;
    double lowestTemperature_;
    std::vector<FreeParameter> free_;
    std::vector<HeldParameter> held_;
};

} // namespace quorvane
