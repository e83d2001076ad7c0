#pragma once
// The channels the gap solver marches down: a slit, a slit whose opening changes linearly
// along the flow, a tube and an annulus. Each is described across the gap by nodes from wall 1
// (the tube: its axis) to wall 2, and by the cells around the nodes that the energy balance is
// written for. The momentum balance gives the shear stress across the gap from the pressure
// gradient G and one constant, which the cross-section writes as tau = G (a - xi b) with xi the
// position where the stress changes sign: slit y0, annulus r0^2, tube none.
//
// The tapered slit is taken in the lubrication approximation: at each station the flow is the
// fully developed one of the local opening, symmetric about the mid-plane, and terms of the
// order of the squared wall slope are left out; that holds for a half-angle up to 10 degrees.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvane {

enum class GapShape {
    Slit,        // two plane walls a fixed opening apart
    TaperedSlit, // two plane walls whose opening goes linearly from the inlet's to the outlet's
    Tube,        // one round wall; its wall is wall 2, node 1 lies on the axis
    Annulus,     // between two coaxial round walls: wall 1 inside, wall 2 outside
};

// Sizes in cm. Only the members of the shape are read.
struct GapGeometry {
    GapShape shape = GapShape::Slit;
    double width = 0;         // slits: extent of the walls across the flow
    double opening = 0;       // slit: the opening H; tapered slit: the inlet's H1
    double outletOpening = 0; // tapered slit: the outlet's H2
    double radius = 0;        // tube: R
    double innerRadius = 0;   // annulus: Ri, wall 1
    double outerRadius = 0;   // annulus: Ro, wall 2
    double length = 0;        // along the flow
};

GapGeometry SlitGeometry(double width, double opening, double length);
GapGeometry TaperedSlitGeometry(double width, double inletOpening, double outletOpening,
                                double length);
GapGeometry TubeGeometry(double radius, double length);
GapGeometry AnnulusGeometry(double innerRadius, double outerRadius, double length);

// The largest half-angle of a taper, atan(|H2 - H1| / (2 L)), in degrees.
inline constexpr double kMaxTaperHalfAngleDegrees = 10.0;
double TaperHalfAngleDegrees(const GapGeometry& geometry);

// What is wrong with the sizes ("the annulus's inner radius must be below its outer radius"),
// or nothing.
std::optional<std::string> CheckGapGeometry(const GapGeometry& geometry);

// The shape's name as messages write it: "slit", "tapered slit", "tube", "annulus".
const char* GapShapeName(GapShape shape);

// The shape's name as inputs and options give it: "slit", "tapered-slit", "tube", "annulus";
// and the shape of such a name, if any.
const char* GapShapeOption(GapShape shape);
std::optional<GapShape> GapShapeFromOption(std::string_view option);

// True for the tube and the annulus, whose energy balance carries the radius.
bool IsRound(GapShape shape);

// The distance across the gap at z (cm from the inlet): the opening, the tube's radius or the
// annulus's Ro - Ri.
double GapSize(const GapGeometry& geometry, double z);

// The grid across the gap at one station: node j = 0..layers (0-based here; the result table
// numbers them from 1). Cell j reaches from the midpoint towards node j - 1 to the midpoint
// towards node j + 1, a wall node's cell from its wall to the midpoint.
struct GapCrossSection {
    int layers = 0;
    // The coordinate of each node: the distance from wall 1 for a slit, the radius for a tube
    // or an annulus, cm.
    std::vector<double> coordinate;
    // The cell's area across the flow, cm2: a slit's width times its extent, 2 pi r dr round.
    std::vector<double> area;
    // Perimeter of the face between node j and j + 1 over the nodes' distance, cm (times the
    // conductivity: the conductance of the face). Entry `layers` is unused.
    std::vector<double> faceConductance;
    // The stress across the gap: tau_j = G (stressSlope_j - xi stressOffset_j), gf/cm2.
    std::vector<double> stressSlope;  // cm: y for a slit, r / 2 round
    std::vector<double> stressOffset; // 1 for a slit, 1 / (2 r) for an annulus, 0 for a tube
    // Where xi lies in every pressure flow whose slip goes with it: the wall positions for a
    // slit, Ri^2 and Ro^2 for an annulus, 0 and 0 for a tube.
    double xiLow = 0;
    double xiHigh = 0;
    // The wetted perimeter of each wall, cm: a slit's width, 2 pi r round, 0 on a tube's axis.
    std::array<double, 2> wallPerimeter{};
    double flowArea = 0; // cm2, the sum of the cells' areas
};

// Fills `section` for the station at z with `layers` equal layers across the gap. The energy
// balance and the momentum balance are written for any node spacing; the nodes are spaced
// evenly here.
void FillCrossSection(const GapGeometry& geometry, int layers, double z, GapCrossSection& section);

} // namespace quorvane
