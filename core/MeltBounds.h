#pragma once
// The states no melt flow can reach, whatever its material: a march that arrives at one has
// left every range its equations describe, and its numbers mean nothing. A viscosity law
// given absurd coefficients (a temperature shift of e^200) still converges station by station,
// to pressures of 1e56 kgf/cm2 and temperatures of 1e55 degC that would otherwise be reported
// as a finished run; the march checks each station against these bounds instead.

#include <span>

namespace quorvane {

// A pressure drop above 1e10 gf/cm2 (1e7 kgf/cm2, about 1 TPa): more than the highest static
// pressures laboratories reach in diamond anvil cells, and ten thousand times what an
// injection moulding machine drives a melt with.
inline constexpr double kMaxMeltPressureGfCm2 = 1e10;

// A melt temperature above 6,000 degC: every element boils below that at ordinary pressures
// (tungsten, the last, at about 5,700 degC), so no melt exists there. Below absolute zero
// (-273.15 degC) no matter exists.
inline constexpr double kMaxMeltTemperatureC = 6e3;
inline constexpr double kAbsoluteZeroC = -273.15;

// Heat reaches the melt only from the walls and the inlet and from viscous dissipation, which
// only warms it: no part of it can be colder than the coldest of them (the maximum principle
// of the energy equation). An energy step may undershoot that by a fraction of a kelvin where
// a cold wall meets a slow melt on a long step; tens of kelvins mean the step broke down, as it
// does when the dissipation of an absurdly stiff melt swings from node to node.
inline constexpr double kMaxUndershootK = 25;

// Throws OutsideModelRange at `station` when the pressure drop from the inlet (gf/cm2) or a
// node temperature (degC) is beyond the bounds above, or not a number; `coldest` is the
// coldest wall or inlet temperature (degC). The message names the quantity, its value and the
// bound, and the largest of `viscosities` (gf.s/cm2, the nodes' at that station) as the likely
// cause.
void CheckMeltState(int station, double pressureDrop, std::span<const double> temperatures,
                    std::span<const double> viscosities, double coldest);

} // namespace quorvane
