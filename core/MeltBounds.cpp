#include "core/MeltBounds.h"

#include "core/base/Errors.h"
#include "core/base/Units.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace quorvane {

namespace {

// Three significant digits: the value is only named, far from its bound.
std::string Rounded(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3g", value);
    return text;
}

// The likely cause, named first: the station's largest viscosity.
std::string Cause(std::span<const double> viscosities) {
    double largest = 0;
    for (const double eta : viscosities)
        largest = std::max(largest, std::fabs(eta));
    return "the viscosity reaches " + Rounded(largest * kPascalPerGramForcePerCm2) +
           " Pa.s (a polymer melt's is 10 to 1e5 Pa.s: check the coefficients of the viscosity "
           "law and of its temperature shift), so ";
}

} // namespace

void CheckMeltState(int station, double pressureDrop, std::span<const double> temperatures,
                    std::span<const double> viscosities, double coldest) {
    const double kgf = pressureDrop / static_cast<double>(kGramForcePerKilogramForce);
    if (!(std::fabs(pressureDrop) <= kMaxMeltPressureGfCm2))
        throw OutsideModelRange(
            station,
            Cause(viscosities) + "the pressure drop reached " + Rounded(std::fabs(kgf)) +
                " kgf/cm2, above " +
                Rounded(kMaxMeltPressureGfCm2 / static_cast<double>(kGramForcePerKilogramForce)) +
                " kgf/cm2 (about 1 TPa, more than any melt flow is driven with)");
    for (const double t : temperatures) {
        if (t > kMaxMeltTemperatureC || std::isnan(t))
            throw OutsideModelRange(
                station, Cause(viscosities) + "viscous heating brought the melt to " + Rounded(t) +
                             " degC, above " + Rounded(kMaxMeltTemperatureC) +
                             " degC (hotter than any melt can be)");
        if (t < kAbsoluteZeroC)
            throw OutsideModelRange(station,
                                    "the melt temperature fell to " + Rounded(t) +
                                        " degC, below absolute zero (the energy step broke down)");
        if (t < coldest - kMaxUndershootK)
            throw OutsideModelRange(
                station, Cause(viscosities) + "the energy step broke down: the melt fell to " +
                             Rounded(t) + " degC, more than " + Rounded(kMaxUndershootK) +
                             " K below the coldest wall or inlet temperature, " + Rounded(coldest) +
                             " degC, which neither conduction nor viscous heating can bring about");
    }
}

} // namespace quorvane
