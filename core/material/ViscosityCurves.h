#pragma once
// What a chart of viscosity shows, in the units of rheometer data (1/s or rad/s, Pa.s): per
// temperature the measured points, the model's curve over their range and the residuals, and
// the master curve at the reference temperature over the whole range of reduced rates. A
// material charted alone has curves without points. Kept apart from any drawing so that the
// windows and the command-line tools chart the same numbers.

#include <array>
#include <string_view>
#include <vector>

namespace quorvane {

// Zero-shear viscosities (from creep or low-frequency oscillation) come at no rate: their
// points stand at rate 0, where every law with a plateau gives its zero-shear viscosity.
enum class MeasurementKind { SteadyShear, Oscillatory, ZeroShear };

// The columns of each kind of measurement and how charts and reports name them.
struct MeasurementColumns {
    MeasurementKind kind;
    std::string_view rateColumn; // empty: measured at no rate
    std::string_view viscosityColumn;
    std::string_view rateLabel; // "shear rate"
    std::string_view rateUnit;  // "1/s"
    std::string_view viscosityLabel;
    std::string_view description; // for the source line of a fitted material
};

inline constexpr std::array<MeasurementColumns, 3> kMeasurementColumns = {{
    {MeasurementKind::SteadyShear, "shear_rate", "viscosity", "shear rate", "1/s", "viscosity",
     "viscosity against shear rate"},
    {MeasurementKind::Oscillatory, "angular_frequency", "complex_viscosity", "angular frequency",
     "rad/s", "complex viscosity",
     "complex viscosity against angular frequency, taken as steady viscosity by the Cox-Merz "
     "rule"},
    {MeasurementKind::ZeroShear, "", "zero_shear_viscosity", "temperature", "degC",
     "zero-shear viscosity", "zero-shear viscosity against temperature"},
}};

constexpr const MeasurementColumns& ColumnsOf(MeasurementKind kind) {
    for (const MeasurementColumns& c : kMeasurementColumns)
        if (c.kind == kind)
            return c;
    return kMeasurementColumns.front();
}

struct CurvePoint {
    double rate = 0;  // 1/s (rad/s for oscillatory data; degC for zero-shear data)
    double value = 0; // Pa.s, or percent for residuals
};

struct TemperatureCurves {
    double temperature = 0;            // degC
    std::vector<CurvePoint> measured;  // rising in rate
    std::vector<CurvePoint> fitted;    // evenly spaced on a log scale over the measured rates
    std::vector<CurvePoint> residuals; // 100 (measured / fitted - 1), at the measured rates
};

struct ViscosityCurves {
    MeasurementKind kind = MeasurementKind::SteadyShear;
    double tRef = 0;                             // degC
    std::vector<TemperatureCurves> temperatures; // rising in temperature
    // eta(t_ref, g) over the reduced rates aT g of all points; for zero-shear data the
    // fitted zero-shear viscosity over the measured temperatures (`rate` holding degC).
    std::vector<CurvePoint> master;
};

} // namespace quorvane
