#pragma once
// What one run of the gap solver reads: the channel, the melt, the flow, the walls and the
// grid, in the program's units (cm, s, gf, cal, degC).

#include "core/GapGeometry.h"
#include "core/material/MaterialData.h"
#include "core/material/WallSlip.h"

#include <array>
#include <optional>
#include <string>

namespace quorvane {

struct GapWall {
    double temperature = 0; // degC, held from the inlet on
    WallSlip slip;
};

struct GapFlowInputs {
    GapGeometry geometry;
    MaterialData material;          // law and shift; its thermal properties are not read
    double flowRate = 0;            // cm3/s, downstream
    double density = 0;             // g/cm3
    double specificHeat = 0;        // cal/g.degC
    double conductivity = 0;        // cal/cm.s.degC
    double inletTemperature = 0;    // degC, uniform across the inlet
    std::array<GapWall, 2> walls{}; // wall 1 and wall 2; a tube has wall 2 only
    int layerCount = 20;            // layers across the gap, 2 to 1000
    int divisionCount = 50;         // steps along the flow, 2 to 100000
};

inline constexpr int kMaxGapLayers = 1000;
inline constexpr int kMaxGapDivisions = 100000;
// Nodes times stations: the result table holds five profiles of doubles at every station, so
// this bounds it to some 200 MB.
inline constexpr long long kMaxGapTableEntries = 5'000'000;

// What is wrong with the inputs, the first thing found: sizes, the taper's angle, the melt,
// the flow and thermal properties, the walls' slip, the grid. Nothing when a run can start.
std::optional<std::string> CheckGapFlowInputs(const GapFlowInputs& inputs);

} // namespace quorvane
