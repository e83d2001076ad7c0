#pragma once
// Measured zero-shear viscosities of a polystyrene (Mw 169 kg/mol, Mw/Mn 1.3) from 102 to
// 193.6 degC, by D. J. Plazek and P. Agarwal, as collected in the public polyVERSE
// melt-viscosity data set (Ramprasad group, github.com/Ramprasad-Group/polyVERSE,
// Other/Melt_Viscosity/melt_viscosity_dataset.csv, the rows of that sample). The data set gives
// poise; the values here are its numbers divided by 10 (Pa.s), digit for digit otherwise. The
// same source's four points of a second sample (Mw 189 kg/mol) are left out: a heavier melt,
// about (189/169)^3.4 = 1.46 times as viscous.

#include <string_view>

namespace quorvane::testing {

inline constexpr std::string_view kPolystyreneZeroShearCsv = "temperature,zero_shear_viscosity\n"
                                                             "102,537032000000\n"
                                                             "106,53703200000\n"
                                                             "112.3,4677351412.9\n"
                                                             "120.9,301995172.0\n"
                                                             "138.4,5754399.373\n"
                                                             "155.7,389045.145\n"
                                                             "170,58884.36554\n"
                                                             "180,22387.21139\n"
                                                             "193.6,7585.77575\n";

// The measured zero-shear viscosity at 138.4 degC, the middle temperature, Pa.s.
inline constexpr double kPolystyreneEta0At138 = 5754399.373;

} // namespace quorvane::testing
