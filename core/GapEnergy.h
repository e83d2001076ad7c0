#pragma once
// One step of the energy balance along the gap, from one level to the next, written for the
// cells around the nodes (core/GapGeometry.h) in conservation form:
//
//   rho cp [d(M T)/dz + d(F T)/dn] = d/dn(k P dT/dn) + S
//
// with M the flow through a cell (area times velocity), F the flow across the face between two
// cells per length of gap, P the face's perimeter and S the cell's viscous heating. F follows
// from continuity cell by cell, F(j + 1/2) = F(j - 1/2) - (M_j(next) - M_j(last)) / dz, from 0 at
// wall 1 (or the axis): it is the cross-stream convection v dT/dn that a velocity profile
// changing along the flow brings (temperature-dependent viscosity, or a taper, where the cells
// grow with the opening and F is the flow across the moving faces). Face temperatures are the
// mean of their two nodes, conduction the difference over the nodes' distance: second order for
// any spacing of the nodes. The levels are weighted theta (new) and 1 - theta (old): 1/2 is
// Crank-Nicolson, 1 the implicit step that damps the start.
//
// Summed over all cells, conduction and cross flow cancel inside the gap, so the enthalpy flow
// rho cp sum(M T) changes by exactly the heat through the walls plus the dissipation. The heat
// through each wall is read from the balance of the wall node's own cell, as the scheme
// exchanges it: the energy balance of a march is closed by construction, up to the flow-rate
// tolerance (the flow a level carries differs from the next's by it, and continuity then lets
// that difference through wall 2's cell).

#include "core/GapLevel.h"

#include <array>
#include <span>
#include <vector>

namespace quorvane {

struct GapThermal {
    double density = 0;      // g/cm3
    double specificHeat = 0; // cal/g.degC
    double conductivity = 0; // cal/cm.s.degC
};

// Heat over one step, cal/s: what enters the melt through each wall over the step's length,
// and the dissipation released there.
struct GapEnergyBudget {
    std::array<double, 2> wallHeat{};
    double heating = 0;
};

class GapEnergyStep {
public:
    // Advances the temperatures from level `last` to the level at z `nextZ` with grid
    // `nextSection`, flows `nextMass` and heating `nextHeating`. `next` holds the temperatures
    // of the next level's wall nodes on entry (wall 1's unless `axis`, when node 0 is the
    // tube's axis and is solved for) and receives all on return. Throws ArithmeticFault naming
    // the station.
    void Advance(const GapLevel& last, double nextZ, const GapCrossSection& nextSection,
                 std::span<const double> nextMass, std::span<const double> nextHeating,
                 double theta, bool axis, const GapThermal& thermal, std::span<double> next,
                 GapEnergyBudget& budget, int station);

private:
    std::vector<long double> faceFlow_; // F(j - 1/2) at index j, cm3/s per cm
    std::vector<long double> lower_, diagonal_, upper_, rhs_;
};

} // namespace quorvane
