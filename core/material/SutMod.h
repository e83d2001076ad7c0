#pragma once
// The melt's viscosity: the Sutterby law of shear thinning with an Arrhenius-type shift
// factor applied by time-temperature superposition.

namespace quorvane {

// Viscosity in the unit of eta0 (gf.s/cm2) at temperature t (degC) and shear rate g (1/s,
// any sign):
//   eta = eta0 * aT * [asinh(B * aT * g) / (B * aT * g)]^A,  aT = exp(AA / (t + 273) + BB),
// with aT * g floored to 0.001 when it is not above 1e-4. Pure; faults (t = -273, b = 0,
// overflow) are left in the floating-point status flags for the caller to check.
double ViscosityAt(double t, double g, double eta0, double a, double b, double aa, double bb);

// The two halves of ViscosityAt, for callers that evaluate many shear rates at one
// temperature: the shift factor aT = exp(AA / (t + 273) + BB), rounded to double, and the
// viscosity for a given shift factor. ViscosityAt(t, g, ...) is exactly
// ShiftedViscosity(ShiftFactor(t, aa, bb), g, ...).
double ShiftFactor(double t, double aa, double bb);
double ShiftedViscosity(double shift, double g, double eta0, double a, double b);

} // namespace quorvane
