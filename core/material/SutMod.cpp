#include "core/material/SutMod.h"

#include <cmath>
#include <cstdint>

namespace quorvane {

namespace {

// S^A in extended precision: 1 for a zero exponent, repeated squaring for a whole exponent
// that fits 31 bits, exp(A ln S) otherwise.
long double PowerExtended(long double base, long double exponent) {
    if (exponent == 0.0L)
        return 1.0L;
    if (base == 0.0L && exponent > 0.0L)
        return 0.0L;
    if (exponent == std::trunc(exponent) && std::fabs(exponent) <= 2147483647.0L) {
        auto bits = static_cast<std::uint32_t>(std::fabs(exponent));
        long double factor = base;
        long double product = 1.0L;
        while (bits > 0) {
            while ((bits & 1u) == 0) {
                bits >>= 1;
                factor = factor * factor;
            }
            --bits;
            product = product * factor;
        }
        return exponent < 0 ? 1.0L / product : product;
    }
    return std::exp(exponent * std::log(base));
}

// Absolute temperature offset: exactly 273, not 273.15.
constexpr long double kCelsiusOffset = 273.0L;
// Reduced shear rates not above the threshold are replaced by ten times it.
constexpr long double kShearRateThreshold = 1.0e-4L;
constexpr double kShearRateFloor = 1.0e-3;

} // namespace

double ShiftFactor(double t, double aa, double bb) {
    return static_cast<double>(std::exp(aa / (static_cast<long double>(t) + kCelsiusOffset) + bb));
}

double ShiftedViscosity(double shift, double g, double eta0, double a, double b) {
    // Each named double below is a stored value; everything between is extended precision.
    double reduced = static_cast<double>(static_cast<long double>(g) * shift);
    if (!(reduced > kShearRateThreshold))
        reduced = kShearRateFloor;
    const double x = static_cast<double>(static_cast<long double>(b) * reduced);
    const long double xe = x;
    // asinh(x) / x through its logarithmic form.
    const long double bracket = std::log(xe + std::sqrt(xe * xe + 1.0L)) / xe;
    const long double power = PowerExtended(bracket, a);
    const double scaled = static_cast<double>(power * eta0);
    return static_cast<double>(static_cast<long double>(scaled) * shift);
}

double ViscosityAt(double t, double g, double eta0, double a, double b, double aa, double bb) {
    return ShiftedViscosity(ShiftFactor(t, aa, bb), g, eta0, a, b);
}

} // namespace quorvane
