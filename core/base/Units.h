#pragma once
// The constants between the program's units (gram-force, centimetre, second, calorie, degree
// Celsius) and SI, once. Every conversion, the solver's, the derived results', the material
// files' and the windows', takes its factor from here.
//
// Two calories meet in the program. The march turns viscous work into heat with its own fixed
// equivalent, 2.343e-5 cal per gf.cm, which every result file is made with; it implies
// 1 cal = 9.80665e-5 J / 2.343e-5 = 4.1855 J. Everything converted to or from SI (material
// files, the derived results in watts, the windows' SI units) uses the thermochemical calorie,
// 4.184 J. The two differ by 0.04 %, far below what the grid and the tolerances leave; the
// march keeps its equivalent so that its files stay as they are, and the conversions keep the
// calorie that material data sheets are written in.

namespace quorvane {

// Gram-force per kilogram-force: the march sums stresses in gf/cm2 and reports kgf/cm2.
// Extended, as the march divides in extended precision.
inline constexpr long double kGramForcePerKilogramForce = 1000.0L;

// 1 gf/cm2 = 98.0665 Pa, exactly (standard gravity 9.80665 m/s2).
inline constexpr double kPascalPerGramForcePerCm2 = 98.0665;
// 1 cal = 4.184 J, the thermochemical calorie.
inline constexpr double kJoulePerCalorie = 4.184;
// The march's heat equivalent of viscous work, cal per gf.cm (see above).
inline constexpr long double kCaloriesPerGramForceCm = 2.343e-5L;

// Pressure units of the windows' SI choices.
inline constexpr double kPascalPerMegapascal = 1e6;
inline constexpr double kPascalPerBar = 1e5;

// Mass and length: 1 g/cm3 = 1000 kg/m3, 1 cm = 0.01 m.
inline constexpr double kGramsPerKilogram = 1000.0;
inline constexpr double kCentimetresPerMetre = 100.0;

// The molar gas constant, J/(mol.K).
inline constexpr long double kGasConstant = 8.314462618L;
// Offset of the thermodynamic scale for shifts given in SI. The built-in shift keeps its own
// offset of exactly 273 (see SutMod).
inline constexpr long double kKelvinOffset = 273.15L;

} // namespace quorvane
