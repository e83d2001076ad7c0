#pragma once
// The gap solver's result: for every station down the gap, the pressure, what happens at each
// wall, the flow-averaged temperature and the energy balance, and the profiles across the gap.
// Stations and nodes are numbered from 1 as in the slit's table: station 1 is the inlet, node 1
// lies on wall 1 (the tube: on its axis), the last node on wall 2.

#include <array>
#include <cstddef>
#include <vector>

namespace quorvane {

struct GapWallResult {
    double shearRate = 0;    // dV/dx at the wall, 1/s; signed like the stress
    double shearStress = 0;  // gf/cm2; in a pressure flow positive on wall 1, negative on wall 2
    double slipVelocity = 0; // the melt's velocity on the wall, cm/s
    // Heat into the melt through the wall per length of gap at the station, cal/(s.cm), from
    // the temperature gradient at the wall (a one-sided difference of second order).
    double heatFlux = 0;
    // Heat into the melt through the wall from the inlet to the station, cal/s, as the energy
    // balance exchanged it.
    double heat = 0;
    // Where the melt slips, the wall's shear stress times the slip velocity is work turned to
    // heat on the wall's face: per length of gap at the station, cal/(s.cm), and from the inlet
    // to the station, cal/s. The wall is held at its temperature and takes it up, so that the
    // heat the wall itself gives the melt is `heat` less `friction`.
    double frictionPerLength = 0;
    double friction = 0;
};

struct GapStationResult {
    double z = 0;                // cm from the inlet
    double gap = 0;              // the opening (the radius, Ro - Ri) at the station, cm
    double pressure = 0;         // above the outlet, kgf/cm2
    double pressureGradient = 0; // dp/dz, gf/cm2 per cm
    // Where the shear stress changes sign: distance from wall 1 for a slit, radius for an
    // annulus, 0 (the axis) for a tube, cm.
    double zeroStressPosition = 0;
    double flowRate = 0;             // the profile's flow rate, cm3/s
    double mixingCupTemperature = 0; // degC, the flow-averaged temperature
    double enthalpyFlow = 0;         // rho cp sum(M T), cal/s (above 0 degC)
    double heatingPerLength = 0;     // viscous dissipation per length of gap, cal/(s.cm)
    double heating = 0;              // viscous dissipation from the inlet to the station, cal/s
    // Enthalpy flow gained since the inlet minus the heat through both walls and the
    // dissipation since the inlet, cal/s: zero for a closed energy balance. The friction of slip
    // (GapWallResult) is released on the walls, outside this balance of the melt; the work the
    // pressure does, flow rate times pressure drop, is the dissipation plus that friction.
    double energyResidual = 0;
    std::array<GapWallResult, 2> wall{};
};

class GapTable {
public:
    GapTable() = default;
    GapTable(int nodeCount, int stationCount);

    int nodeCount() const { return nodeCount_; }
    int stationCount() const { return stationCount_; }

    GapStationResult& station(int s) { return stations_[static_cast<std::size_t>(s - 1)]; }
    const GapStationResult& station(int s) const {
        return stations_[static_cast<std::size_t>(s - 1)];
    }
    // Distance of the node from wall 1 (a slit, at the station's opening), from the axis (a
    // tube) or from the inner wall (an annulus), cm.
    double& position(int node, int s) { return position_[at(node, s)]; }
    double position(int node, int s) const { return position_[at(node, s)]; }
    double& temperature(int node, int s) { return temperature_[at(node, s)]; }
    double temperature(int node, int s) const { return temperature_[at(node, s)]; }
    double& velocity(int node, int s) { return velocity_[at(node, s)]; }
    double velocity(int node, int s) const { return velocity_[at(node, s)]; }
    double& shearRate(int node, int s) { return shearRate_[at(node, s)]; }
    double shearRate(int node, int s) const { return shearRate_[at(node, s)]; }
    double& viscosity(int node, int s) { return viscosity_[at(node, s)]; }
    double viscosity(int node, int s) const { return viscosity_[at(node, s)]; }

private:
    std::size_t at(int node, int s) const {
        return static_cast<std::size_t>(s - 1) * static_cast<std::size_t>(nodeCount_) +
               static_cast<std::size_t>(node - 1);
    }

    int nodeCount_ = 0;
    int stationCount_ = 0;
    std::vector<GapStationResult> stations_;
    std::vector<double> position_;
    std::vector<double> temperature_;
    std::vector<double> velocity_;
    std::vector<double> shearRate_;
    std::vector<double> viscosity_;
};

} // namespace quorvane
