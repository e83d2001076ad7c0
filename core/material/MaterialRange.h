#pragma once
// Where a material holds: the temperatures and shear rates it was measured or fitted on, or
// that its data sheet states, and optionally the highest pressure. Material files give it as a
// [range] table in degC, 1/s and MPa whatever their unit system; a run that leaves it is noted,
// not stopped. The shear rates come as a pair or not at all: a material fitted to zero-shear
// viscosities was measured at no shear rate, so its range holds temperatures alone.

#include <array>
#include <optional>
#include <span>
#include <string_view>

namespace quorvane {

struct MaterialRange {
    double temperatureMin = 0;          // degC
    double temperatureMax = 0;          // degC
    std::optional<double> shearRateMin; // 1/s; both or neither
    std::optional<double> shearRateMax; // 1/s
    std::optional<double> pressureMax;  // MPa, gauge

    bool operator==(const MaterialRange&) const = default;
};

// The keys of the [range] table, their units and where MaterialRange holds them.
struct RangeKey {
    std::string_view key;
    std::string_view unit;
    double MaterialRange::*member;                  // a value every range has, or null
    std::optional<double> MaterialRange::*optional; // a value a range may lack, or null
    std::string_view meaning;
    // The key that must come with this one (the other end of the shear rates), or empty.
    std::string_view pairedWith = {};
};
inline constexpr std::array<RangeKey, 5> kRangeKeys = {{
    {"temperature_min", "degC", &MaterialRange::temperatureMin, nullptr, "lowest temperature"},
    {"temperature_max", "degC", &MaterialRange::temperatureMax, nullptr, "highest temperature"},
    {"shear_rate_min", "1/s", nullptr, &MaterialRange::shearRateMin, "lowest shear rate",
     "shear_rate_max"},
    {"shear_rate_max", "1/s", nullptr, &MaterialRange::shearRateMax, "highest shear rate",
     "shear_rate_min"},
    {"pressure_max", "MPa", nullptr, &MaterialRange::pressureMax,
     "highest gauge pressure (optional)"},
}};

// The value `key` gives in `range`, if any.
inline std::optional<double> RangeValue(const MaterialRange& range, const RangeKey& key) {
    return key.member ? std::optional<double>(range.*key.member) : range.*key.optional;
}

// The range of measurements at `temperatures` (degC) and `shearRates` (1/s), for a fitted
// material; empty when there are no temperatures or a range would have no width. No shear
// rates (zero-shear viscosities): a range of temperatures alone.
std::optional<MaterialRange> MeasuredRange(std::span<const double> temperatures,
                                           std::span<const double> shearRates);

} // namespace quorvane
