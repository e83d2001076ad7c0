#pragma once
// Where a material holds: the temperatures and shear rates it was measured or fitted on, or
// that its data sheet states, and optionally the highest pressure. Material files give it as a
// [range] table in degC, 1/s and MPa whatever their unit system; a run that leaves it is noted,
// not stopped.

#include <array>
#include <optional>
#include <span>
#include <string_view>

namespace quorvane {

struct MaterialRange {
    double temperatureMin = 0;         // degC
    double temperatureMax = 0;         // degC
    double shearRateMin = 0;           // 1/s
    double shearRateMax = 0;           // 1/s
    std::optional<double> pressureMax; // MPa, gauge

    bool operator==(const MaterialRange&) const = default;
};

// The keys of the [range] table, their units and where MaterialRange holds them.
struct RangeKey {
    std::string_view key;
    std::string_view unit;
    double MaterialRange::*member; // null for pressure_max, which is optional
    std::string_view meaning;
};
inline constexpr std::array<RangeKey, 5> kRangeKeys = {{
    {"temperature_min", "degC", &MaterialRange::temperatureMin, "lowest temperature"},
    {"temperature_max", "degC", &MaterialRange::temperatureMax, "highest temperature"},
    {"shear_rate_min", "1/s", &MaterialRange::shearRateMin, "lowest shear rate"},
    {"shear_rate_max", "1/s", &MaterialRange::shearRateMax, "highest shear rate"},
    {"pressure_max", "MPa", nullptr, "highest gauge pressure (optional)"},
}};

// The range of measurements at `temperatures` (degC) and `shearRates` (1/s), for a fitted
// material; empty when either is empty or a range would have no width.
std::optional<MaterialRange> MeasuredRange(std::span<const double> temperatures,
                                           std::span<const double> shearRates);

} // namespace quorvane
