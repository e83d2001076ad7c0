#pragma once
// The march's result: height, pressure, and the temperature and velocity profiles at every
// station, as the result file prints them.

#include <cstddef>
#include <vector>

namespace quorvane {

class StationTable {
public:
    StationTable(int nodeCount, int stationCount);

    int nodeCount() const { return nodeCount_; }
    int stationCount() const { return stationCount_; }

    // Stations and nodes are 1-based: station 1 is the inlet, node 1 lies on wall 1.
    double& z(int station) { return z_[station - 1]; }
    double z(int station) const { return z_[station - 1]; }
    // kgf/cm2 above the outlet once the march has ended.
    double& pressure(int station) { return pressure_[station - 1]; }
    double pressure(int station) const { return pressure_[station - 1]; }
    double& temperature(int node, int station) { return temperature_[at(node, station)]; }
    double temperature(int node, int station) const { return temperature_[at(node, station)]; }
    double& velocity(int node, int station) { return velocity_[at(node, station)]; }
    double velocity(int node, int station) const { return velocity_[at(node, station)]; }

private:
    // One station's profile is contiguous: the march records it node by node.
    std::size_t at(int node, int station) const {
        return static_cast<std::size_t>(station - 1) * static_cast<std::size_t>(nodeCount_) +
               static_cast<std::size_t>(node - 1);
    }

    int nodeCount_;
    int stationCount_;
    std::vector<double> z_;
    std::vector<double> pressure_;
    std::vector<double> temperature_;
    std::vector<double> velocity_;
};

} // namespace quorvane
