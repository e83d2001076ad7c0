#pragma once
// The physical quantities of material parameters, once: the unit the program computes in
// (gram-force, centimetre, second, calorie, degree Celsius), the SI unit data sheets give, and
// the factor from SI to the program's unit. Every conversion, unit label and help text takes
// its unit from here.

#include "core/base/Units.h"

#include <array>
#include <cstddef>
#include <string_view>

namespace quorvane {

enum class Quantity {
    Dimensionless,
    Viscosity,             // gf.s/cm2 | Pa.s
    Stress,                // gf/cm2 | Pa
    Consistency,           // power-law k: gf.s^n/cm2 | Pa.s^n
    Time,                  // s
    ShearRate,             // 1/s
    Temperature,           // degC, a temperature on the Celsius scale
    TemperatureDifference, // K, a difference of temperatures
    AbsoluteTemperature,   // K, on the thermodynamic scale
    ActivationEnergy,      // J/mol, used with the gas constant in J/(mol.K)
    PerPressure,           // K/(gf/cm2) | K/Pa: a temperature shift per unit pressure
    PerKelvin,             // 1/K
    Density,               // g/cm3 | kg/m3
    SpecificHeat,          // cal/g.degC | J/(kg.K)
    Conductivity,          // cal/cm.s.degC | W/(m.K)
};

struct QuantityUnits {
    Quantity quantity;
    // The unit in the program's system, as the result file and the window write it; the
    // degree sign is written "degC" here (the result file uses its own byte for it).
    std::string_view programUnit;
    std::string_view siUnit;
    // Multiply an SI value by this to get the program's value.
    double siToProgram;
};

inline constexpr std::array<QuantityUnits, 15> kQuantityUnits = {{
    {Quantity::Dimensionless, "", "", 1.0},
    {Quantity::Viscosity, "gf.s/cm2", "Pa.s", 1.0 / kPascalPerGramForcePerCm2},
    {Quantity::Stress, "gf/cm2", "Pa", 1.0 / kPascalPerGramForcePerCm2},
    {Quantity::Consistency, "gf.s^n/cm2", "Pa.s^n", 1.0 / kPascalPerGramForcePerCm2},
    {Quantity::Time, "s", "s", 1.0},
    {Quantity::ShearRate, "1/s", "1/s", 1.0},
    {Quantity::Temperature, "degC", "degC", 1.0},
    {Quantity::TemperatureDifference, "K", "K", 1.0},
    {Quantity::AbsoluteTemperature, "K", "K", 1.0},
    {Quantity::ActivationEnergy, "J/mol", "J/mol", 1.0},
    {Quantity::PerPressure, "K/(gf/cm2)", "K/Pa", kPascalPerGramForcePerCm2},
    {Quantity::PerKelvin, "1/K", "1/K", 1.0},
    // g/cm3 = 1000 kg/m3
    {Quantity::Density, "g/cm3", "kg/m3", 1.0 / kGramsPerKilogram},
    // cal/(g.K) = 4184 J/(kg.K)
    {Quantity::SpecificHeat, "cal/g.degC", "J/(kg.K)",
     1.0 / (kJoulePerCalorie * kGramsPerKilogram)},
    // cal/(cm.s.K) = 418.4 W/(m.K)
    {Quantity::Conductivity, "cal/cm.s.degC", "W/(m.K)",
     1.0 / (kJoulePerCalorie * kCentimetresPerMetre)},
}};

namespace detail {
constexpr bool QuantityRowsInOrder() {
    for (std::size_t i = 0; i < kQuantityUnits.size(); ++i)
        if (static_cast<std::size_t>(kQuantityUnits[i].quantity) != i)
            return false;
    return true;
}
} // namespace detail
static_assert(detail::QuantityRowsInOrder(), "row i of kQuantityUnits describes quantity i");

constexpr const QuantityUnits& UnitsOf(Quantity quantity) {
    return kQuantityUnits[static_cast<std::size_t>(quantity)];
}

} // namespace quorvane
