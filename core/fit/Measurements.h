#pragma once
// Rheometer measurements to fit a material to: viscosity against shear rate at several
// temperatures (capillary or slit rheometer), or the magnitude of the complex viscosity
// against angular frequency (rotational rheometer), which the Cox-Merz rule takes as the
// steady viscosity at the shear rate equal to the frequency, or zero-shear viscosities against
// temperature (creep, or the low-frequency limit of oscillation), which stand at rate 0.
//
// The file is CSV with a header naming the columns: temperature (degC), shear_rate (1/s),
// viscosity (Pa.s); or temperature, angular_frequency (rad/s), complex_viscosity (Pa.s); or
// temperature, zero_shear_viscosity (Pa.s). Other
// columns are ignored; names and units are read in the spellings of rheometer exports (see
// MeasurementHeader.h), a kelvin temperature converted. Fields are separated by commas,
// semicolons (with a decimal comma allowed) or tabs, whichever the header line uses most.
// Blank lines and a UTF-8 byte-order mark are allowed. Lines are counted as an editor counts them,
// the header being line 1.

#include "core/material/ViscosityCurves.h"
#include <array>
#include <filesystem>

#include <string>
#include <string_view>
#include <vector>

namespace quorvane {

inline constexpr std::string_view kTemperatureColumn = "temperature";

struct Measurement {
    double temperature = 0; // degC
    double shearRate = 0;   // 1/s; the angular frequency in rad/s for oscillatory data; 0 for
                            // a zero-shear viscosity
    double viscosity = 0;   // Pa.s; the magnitude of the complex viscosity for oscillatory data
    int line = 0;           // where the file gives it
};

struct MeasurementSet {
    std::string file; // as messages and the fitted material's source name it
    MeasurementKind kind = MeasurementKind::SteadyShear;
    std::vector<Measurement> points; // in the order of the file
    // What a user should know of how the file was read, one sentence each: which column gave
    // what (for a file other than plain comma-separated with the columns' own names), and
    // temperatures that look like kelvin under a degC header.
    std::vector<std::string> notes;
};

// Reads measurements from CSV text; `file` names it in messages. Throws FitInputError naming
// the file and the line of a missing or repeated column, a row with the wrong number of
// values, a value that is not a number, a rate or viscosity not above 0, a temperature not
// above absolute zero, or a file without measurements.
MeasurementSet ParseMeasurements(std::string_view text, const std::string& file);

// Reads a measurement file. Throws FitInputError.
MeasurementSet ReadMeasurements(const std::filesystem::path& path);

// The points measured at one temperature. Temperatures within 0.5 K of the lowest of a group
// belong to it: a rheometer holds its set temperature to a few tenths of a kelvin.
struct TemperatureGroup {
    double temperature = 0;          // degC, the mean of the group's points
    std::vector<std::size_t> points; // indices into MeasurementSet::points, rising in rate
};

// The groups in rising temperature.
std::vector<TemperatureGroup> GroupByTemperature(const MeasurementSet& set);

} // namespace quorvane
