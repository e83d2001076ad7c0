#include "core/GapFlowInputs.h"

#include "core/base/DisplayNumbers.h"
#include "core/material/Models.h"

#include <cmath>

namespace quorvane {

std::optional<std::string> CheckGapFlowInputs(const GapFlowInputs& in) {
    if (auto e = CheckGapGeometry(in.geometry))
        return e;
    if (const std::string e = CheckMaterial(in.material); !e.empty())
        return "material: " + e;
    auto positive = [](double value, const char* what) -> std::optional<std::string> {
        if (!(value > 0) || !std::isfinite(value))
            return std::string(what) + " must be above 0, not " + SignificantText(value, 4);
        return std::nullopt;
    };
    if (auto e = positive(in.flowRate, "the flow rate"))
        return e;
    if (auto e = positive(in.density, "the density"))
        return e;
    if (auto e = positive(in.specificHeat, "the specific heat"))
        return e;
    if (auto e = positive(in.conductivity, "the thermal conductivity"))
        return e;
    auto temperature = [](double value, const std::string& what) -> std::optional<std::string> {
        if (!std::isfinite(value) || !(value > -273.15))
            return what + " must lie above absolute zero, not " + SignificantText(value, 6) +
                   " degC";
        return std::nullopt;
    };
    if (auto e = temperature(in.inletTemperature, "the inlet temperature"))
        return e;
    const bool tube = in.geometry.shape == GapShape::Tube;
    for (int w = tube ? 1 : 0; w < 2; ++w) {
        const GapWall& wall = in.walls[static_cast<std::size_t>(w)];
        const std::string name = "wall " + std::to_string(w + 1);
        if (auto e = temperature(wall.temperature, name + " temperature"))
            return e;
        if (auto e = CheckWallSlip(wall.slip, name))
            return e;
    }
    if (in.layerCount < 2 || in.layerCount > kMaxGapLayers)
        return "the layers across the gap must be 2 to " + std::to_string(kMaxGapLayers) +
               ", not " + std::to_string(in.layerCount);
    if (in.divisionCount < 2 || in.divisionCount > kMaxGapDivisions)
        return "the divisions along the flow must be 2 to " + std::to_string(kMaxGapDivisions) +
               ", not " + std::to_string(in.divisionCount);
    const long long entries = (in.layerCount + 1LL) * (in.divisionCount + 1LL);
    if (entries > kMaxGapTableEntries)
        return "the grid of " + std::to_string(in.layerCount) + " layers and " +
               std::to_string(in.divisionCount) + " divisions has " + std::to_string(entries) +
               " points, more than the " + std::to_string(kMaxGapTableEntries) +
               " a result table holds";
    return std::nullopt;
}

} // namespace quorvane
