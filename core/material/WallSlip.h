#pragma once
// Slip of the melt at a wall: the wall velocity of the melt as a function of the shear stress
// there, directed with the flow. Below a critical stress the melt sticks; above it the slip
// grows continuously from zero:
//   none    u_s = 0
//   navier  u_s = beta max(|tau_w| - tau_c, 0)
//   power   u_s = beta max(|tau_w| - tau_c, 0)^m
// in the program's units: tau in gf/cm2, u_s in cm/s, beta in cm/s per (gf/cm2)^m.

#include <optional>
#include <string>
#include <string_view>

namespace quorvane {

enum class SlipLaw { None, Navier, Power };

struct WallSlip {
    SlipLaw law = SlipLaw::None;
    double coefficient = 0;    // beta, cm/s per (gf/cm2)^m; Navier: cm/s per gf/cm2
    double exponent = 1;       // m, power law only: 0 < m <= 10
    double criticalStress = 0; // tau_c, gf/cm2, >= 0: the wall sticks below it
};

// Slip velocity, cm/s (>= 0), at the magnitude of the wall shear stress (gf/cm2).
double SlipVelocity(const WallSlip& slip, double stressMagnitude);

// d u_s / d|tau_w|, cm/s per gf/cm2, for the Newton steps that find the flow: 0 where the wall
// sticks, and taken from above at the critical stress itself.
double SlipVelocitySlope(const WallSlip& slip, double stressMagnitude);

// What is wrong with a wall's slip ("wall 1 slip coefficient must be above 0"), or nothing.
std::optional<std::string> CheckWallSlip(const WallSlip& slip, const std::string& wall);

// "none", "navier", "power", as messages and material files name the laws.
const char* SlipLawName(SlipLaw law);

// The law called `name` in a material file, if any.
std::optional<SlipLaw> SlipLawFromName(std::string_view name);

// A slip whose coefficient and critical stress are in SI (m/s per Pa^m, Pa) in the program's
// units (cm/s per (gf/cm2)^m, gf/cm2), and back.
WallSlip SlipFromSI(const WallSlip& si);
WallSlip SlipToSI(const WallSlip& program);

} // namespace quorvane
