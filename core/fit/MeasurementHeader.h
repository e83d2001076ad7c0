#pragma once
// The header of a measurement file as rheometer exports write it: which cell gives the
// temperature, the rate (none for zero-shear viscosities) and the viscosity, and in which
// unit. Names are matched without regard
// to case, blanks, underscores, hyphens or dots ("Shear Rate", "shear_rate", "shear-rate"), with
// a few common short names (T, eta, omega); a unit may follow in brackets or parentheses
// ("Temperature (°C)", "T [K]", "Viscosity [Pa·s]", "Shear rate (1/s)") or after " / "; a
// temperature column may name kelvin in its name ("temperature_k"). Cells of other names are
// ignored; a header that lacks a column names the cells it could not place.

#include "core/fit/Measurements.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace quorvane {

enum class MeasuredQuantity { Temperature, Rate, Viscosity };

// Where one quantity is read and how its values become degC, 1/s (rad/s) and Pa.s:
// value * scale + offset.
struct ColumnUse {
    int index = -1;
    std::string cell;      // the header cell as written
    std::string_view unit; // the unit of the file's values, "degC", "K", "mPa.s"...
    double scale = 1;
    double offset = 0;
    bool plain = true; // the cell is the quantity's own name (any case) without a unit
};

struct MeasurementHeader {
    MeasurementKind kind = MeasurementKind::SteadyShear;
    // In the order of MeasuredQuantity; zero-shear data leave the rate's index at -1.
    std::array<ColumnUse, 3> columns;
};

// Maps the header's cells (blanks trimmed). Throws FitInputError naming `file` and `line`.
MeasurementHeader ReadMeasurementHeader(const std::vector<std::string_view>& cells,
                                        const std::string& file, int line);

// "temperature, shear_rate, viscosity; or temperature, angular_frequency, complex_viscosity".
std::string MeasurementColumnChoices();

} // namespace quorvane
