#pragma once
// The melt at one level along the gap (a station, or a half station at the inlet): its grid
// across the gap, the temperatures the flow was solved with, and the flow found there. The
// momentum solve fills it from the temperatures; the energy step reads two of them.

#include "core/GapGeometry.h"

#include <array>
#include <vector>

namespace quorvane {

struct GapLevel {
    double z = 0; // cm from the inlet
    GapCrossSection section;
    // Per node, wall 1 (the tube: the axis) first.
    std::vector<double> temperature; // degC
    std::vector<double> shift;       // aT at the node's temperature and the level's pressure
    std::vector<double> logShift;    // ln aT
    std::vector<double> stress;      // tau, gf/cm2
    std::vector<double> rate;        // dV/dx across the gap, 1/s, signed like the stress
    std::vector<double> viscosity;   // gf.s/cm2
    std::vector<double> velocity;    // cm/s, downstream; on a wall node its slip velocity
    // The flow through the node's cell (its area times its velocity), cm3/s, and the heat
    // that viscous dissipation releases in it per length of gap, cal/(s.cm).
    std::vector<double> mass;
    std::vector<double> heating;
    double pressureGradient = 0; // dp/dz, gf/cm2 per cm, negative downstream
    double xi = 0;               // where the stress changes sign (slit y0, annulus r0^2)
    double flowRate = 0;         // cm3/s, the sum of `mass`
    // The melt's velocity on each wall, cm/s (0 on a tube's axis "wall 1").
    std::array<double, 2> slipVelocity{};
    // The heat that the melt's slip releases on each wall per length of gap, cal/(s.cm): the
    // wall's shear stress times its slip velocity over the wall's perimeter. It is released on
    // the wall's face, not in the melt: a wall held at its temperature takes it all up.
    std::array<double, 2> friction{};

    void Resize(int layers) {
        const std::size_t n = static_cast<std::size_t>(layers) + 1;
        for (std::vector<double>* v : {&temperature, &shift, &logShift, &stress, &rate, &viscosity,
                                       &velocity, &mass, &heating})
            v->assign(n, 0.0);
    }
};

} // namespace quorvane
