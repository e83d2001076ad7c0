#pragma once
// The results a study reports for each case, once: the summary's result columns, the values
// the end-of-study statistics describe and the numbers of the line printed for a finished
// case all come from this table. Adding a result is one row: its column name (unit included)
// and how to take it from a finished run and, where the file keeps it, from a result file.

#include "core/CalculationInputs.h"
#include "core/ResultReader.h"
#include "core/StationTable.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace quorvane::batch {

// What a finished run offers the columns.
struct RunResults {
    const CalculationInputs& inputs;
    const StationTable& table;
    double averageTemperature; // degC, flow-averaged at the outlet
};

struct ResultColumn {
    std::string_view name; // the summary's column header
    std::optional<double> (*fromRun)(const RunResults&);
    // The value read back from a finished result file (as rounded there), for a case that a
    // resumed study skips; nothing when the file does not keep it.
    std::optional<double> (*fromFile)(const ResultContents&);
};

// The highest temperature anywhere in the melt, degC.
double MaxTemperature(const StationTable& table);

inline constexpr auto kResultColumns = std::to_array<ResultColumn>({
    {"inlet_pressure_kgf_cm2",
     [](const RunResults& r) -> std::optional<double> { return r.table.pressure(1); },
     [](const ResultContents& f) -> std::optional<double> { return f.stations.front().pressure; }},
    {"outlet_average_temperature_degC",
     [](const RunResults& r) -> std::optional<double> { return r.averageTemperature; },
     [](const ResultContents& f) -> std::optional<double> { return f.averageTemperature; }},
    // The file shows five nodes of each station, so the hottest node may be missing from it.
    {"max_temperature_degC",
     [](const RunResults& r) -> std::optional<double> { return MaxTemperature(r.table); },
     [](const ResultContents&) -> std::optional<double> { return std::nullopt; }},
});

using ResultValues = std::array<std::optional<double>, kResultColumns.size()>;

// The index of the column called `name`; a name not in the table does not compile where a
// constant is needed.
constexpr std::size_t ResultColumnIndex(std::string_view name) {
    for (std::size_t i = 0; i < kResultColumns.size(); ++i)
        if (kResultColumns[i].name == name)
            return i;
    throw "no such result column";
}

inline constexpr std::size_t kInletPressureColumn = ResultColumnIndex("inlet_pressure_kgf_cm2");
inline constexpr std::size_t kOutletTemperatureColumn =
    ResultColumnIndex("outlet_average_temperature_degC");

// Every column's value for a finished run, and for a finished file.
ResultValues ResultsOfRun(const RunResults& run);
ResultValues ResultsOfFile(const ResultContents& file);

} // namespace quorvane::batch
