#include "core/material/MaterialRange.h"

#include <algorithm>

namespace quorvane {

std::optional<MaterialRange> MeasuredRange(std::span<const double> temperatures,
                                           std::span<const double> shearRates) {
    if (temperatures.empty())
        return std::nullopt;
    const auto [tMin, tMax] = std::minmax_element(temperatures.begin(), temperatures.end());
    if (!(*tMin < *tMax))
        return std::nullopt;
    if (shearRates.empty())
        return MaterialRange{*tMin, *tMax, std::nullopt, std::nullopt, std::nullopt};
    const auto [gMin, gMax] = std::minmax_element(shearRates.begin(), shearRates.end());
    if (!(*gMin < *gMax))
        return std::nullopt;
    return MaterialRange{*tMin, *tMax, *gMin, *gMax, std::nullopt};
}

} // namespace quorvane
