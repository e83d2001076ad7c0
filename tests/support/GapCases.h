#pragma once
// Gap-solver cases for tests and benchmarks: melts written out in the program's units and a
// run of a channel held at one temperature, which the tests then change.

#include "core/GapFlowInputs.h"
#include "tests/support/Materials.h"

#include <limits>
#include <utility>

namespace quorvane::testing {

// A power law eta = k g^(n - 1) without a temperature shift, capped only below 1e-12 1/s so
// that the closed forms of the pure law hold; n = 1 is Newtonian with viscosity k.
inline MaterialData PowerLawMelt(double k, double n) {
    return MaterialOf("power-law", {k, n, std::numeric_limits<double>::quiet_NaN(), 1e-12});
}

inline MaterialData NewtonianMelt(double viscosity) {
    return PowerLawMelt(viscosity, 1.0);
}

// The channel, melt and flow given; a melt of density 1 g/cm3, specific heat 0.5 cal/g.degC
// and conductivity 0.0005 cal/cm.s.degC entering at 200 degC between walls at 200 degC.
inline GapFlowInputs GapCase(const GapGeometry& geometry, MaterialData material, double flowRate,
                             int layers = 20, int divisions = 10) {
    GapFlowInputs in;
    in.geometry = geometry;
    in.material = std::move(material);
    in.flowRate = flowRate;
    in.density = 1.0;
    in.specificHeat = 0.5;
    in.conductivity = 0.0005;
    in.inletTemperature = 200.0;
    in.walls[0].temperature = in.walls[1].temperature = 200.0;
    in.layerCount = layers;
    in.divisionCount = divisions;
    return in;
}

} // namespace quorvane::testing
