#pragma once
// The march's result: height, pressure, and the temperature and velocity profiles at every
// station, as the result file prints them.

#include <cstddef>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace quorvane {

// An allocator whose containers leave doubles uninitialised when they grow: the march writes
// every entry of its table, so zeroing 1.6 MB first would be wasted work.
template <typename T> struct DefaultInitAllocator : std::allocator<T> {
    template <typename U> struct rebind { using other = DefaultInitAllocator<U>; };
    DefaultInitAllocator() = default;
    template <typename U> DefaultInitAllocator(const DefaultInitAllocator<U>&) noexcept {}
    template <typename U> void construct(U* p) noexcept { ::new (static_cast<void*>(p)) U; }
    template <typename U, typename... Args> void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};

// What the march found at one station besides the table's profiles: the pressure gradient,
// the shear stress and shear rate at both walls as the flow-rate match left them, and the
// melt's slip velocity on each wall (zero where it sticks, and always on the slit's march).
struct StationFlow {
    double pressureGradient = 0; // G, gf/cm2 per cm, negative
    double wallShearStress1 = 0; // at wall 1 (tau0), gf/cm2
    double wallShearStress2 = 0; // at wall 2, gf/cm2; of the other sign in a pressure flow
    double wallShearRate1 = 0;   // dV/dy at wall 1, 1/s
    double wallShearRate2 = 0;   // dV/dy at wall 2, 1/s
    double slipVelocity1 = 0;    // cm/s
    double slipVelocity2 = 0;    // cm/s
};

class StationTable {
public:
    // Every entry starts at zero.
    StationTable(int nodeCount, int stationCount);

    // For a writer that fills every entry itself, as the march does: the entries hold no
    // value until written, which spares zeroing up to 1.6 MB first.
    struct Unset {};
    StationTable(int nodeCount, int stationCount, Unset);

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
    using Column = std::vector<double, DefaultInitAllocator<double>>;
    Column z_;
    Column pressure_;
    Column temperature_;
    Column velocity_;
};

} // namespace quorvane
