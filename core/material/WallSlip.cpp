#include "core/material/WallSlip.h"

#include "core/base/DisplayNumbers.h"
#include "core/base/Precision.h"
#include "core/base/Units.h"

#include <cmath>

namespace quorvane {

namespace {

constexpr double kMaxExponent = 10.0;

// |tau_w| - tau_c where the wall slips, 0 where it sticks.
Ext Excess(const WallSlip& slip, double stressMagnitude) {
    const Ext excess = Ext(stressMagnitude) - slip.criticalStress;
    return excess > 0 ? excess : 0.0L;
}

} // namespace

double SlipVelocity(const WallSlip& slip, double stressMagnitude) {
    switch (slip.law) {
    case SlipLaw::None:
        return 0;
    case SlipLaw::Navier:
        return Store(Ext(slip.coefficient) * Excess(slip, stressMagnitude));
    case SlipLaw::Power: {
        const Ext excess = Excess(slip, stressMagnitude);
        if (excess == 0)
            return 0;
        return Store(Ext(slip.coefficient) * std::pow(excess, Ext(slip.exponent)));
    }
    }
    return 0;
}

double SlipVelocitySlope(const WallSlip& slip, double stressMagnitude) {
    switch (slip.law) {
    case SlipLaw::None:
        return 0;
    case SlipLaw::Navier:
        return stressMagnitude >= slip.criticalStress ? slip.coefficient : 0.0;
    case SlipLaw::Power: {
        const Ext excess = Excess(slip, stressMagnitude);
        if (slip.exponent == 1.0)
            return stressMagnitude >= slip.criticalStress ? slip.coefficient : 0.0;
        // Below an exponent of 1 the slope is infinite at the critical stress itself: there,
        // and where the wall sticks, the Newton steps see none and the bracket takes over.
        if (excess == 0)
            return 0;
        return Store(Ext(slip.coefficient) * slip.exponent *
                     std::pow(excess, Ext(slip.exponent) - 1.0L));
    }
    }
    return 0;
}

std::optional<std::string> CheckWallSlip(const WallSlip& slip, const std::string& wall) {
    if (slip.law == SlipLaw::None)
        return std::nullopt;
    if (!(slip.coefficient > 0) || !std::isfinite(slip.coefficient))
        return wall + " slip coefficient must be above 0, not " +
               SignificantText(slip.coefficient, 4);
    if (slip.law == SlipLaw::Power && (!(slip.exponent > 0) || !(slip.exponent <= kMaxExponent)))
        return wall + " slip exponent must lie in (0, " + SignificantText(kMaxExponent, 3) +
               "], not " + SignificantText(slip.exponent, 4);
    if (!(slip.criticalStress >= 0) || !std::isfinite(slip.criticalStress))
        return wall + " critical stress for slip must be 0 or above, not " +
               SignificantText(slip.criticalStress, 4);
    return std::nullopt;
}

const char* SlipLawName(SlipLaw law) {
    switch (law) {
    case SlipLaw::None:
        return "none";
    case SlipLaw::Navier:
        return "navier";
    case SlipLaw::Power:
        return "power";
    }
    return "none";
}

std::optional<SlipLaw> SlipLawFromName(std::string_view name) {
    for (const SlipLaw law : {SlipLaw::None, SlipLaw::Navier, SlipLaw::Power})
        if (name == SlipLawName(law))
            return law;
    return std::nullopt;
}

// u_s [cm/s] = 100 u_s [m/s] and tau [Pa] = 98.0665 tau [gf/cm2], so
// beta [cm/s per (gf/cm2)^m] = 100 x 98.0665^m x beta [m/s per Pa^m].
WallSlip SlipFromSI(const WallSlip& si) {
    WallSlip out = si;
    const Ext m = si.law == SlipLaw::Power ? Ext(si.exponent) : 1.0L;
    out.coefficient = Store(Ext(si.coefficient) * kCentimetresPerMetre *
                            std::pow(Ext(kPascalPerGramForcePerCm2), m));
    out.criticalStress = Store(Ext(si.criticalStress) / kPascalPerGramForcePerCm2);
    return out;
}

WallSlip SlipToSI(const WallSlip& program) {
    WallSlip out = program;
    const Ext m = program.law == SlipLaw::Power ? Ext(program.exponent) : 1.0L;
    out.coefficient = Store(Ext(program.coefficient) / kCentimetresPerMetre /
                            std::pow(Ext(kPascalPerGramForcePerCm2), m));
    out.criticalStress = Store(Ext(program.criticalStress) * kPascalPerGramForcePerCm2);
    return out;
}

} // namespace quorvane
