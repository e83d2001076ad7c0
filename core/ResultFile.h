#pragma once
// The result text file: the head (input echo and column header) written before the march,
// and the body (station rows, exit condition, flow-averaged outlet temperature) written after
// it, both through the one open file of the run. Its layout is in core/ResultLayout.h.

#include "core/CalculationInputs.h"
#include "core/StationTable.h"
#include "core/base/OutputFile.h"

#include <optional>
#include <string>
#include <string_view>

namespace quorvane {

inline constexpr const char* kFileCannotOpenMessage = "File can not open!";

// A 42-byte echo label: the name, blanks, the unit in parentheses ending two columns before
// the "=" (when there is one), " =  ".
std::string EchoLabel(std::string_view name, std::string_view unit);

// The head's lines as bytes.
std::string FormatInputEcho(const CalculationInputs& inputs, char decimalSeparator);

// Creates (or empties) the file named inputs.SaveFileName, takes it for this run and writes
// the head; the file stays open for the body. Empty optional when the file cannot be created,
// with the reason in `reason`; throws OutputError when writing to it fails.
std::optional<OutputFile> WriteInputEcho(const CalculationInputs& inputs, char decimalSeparator,
                                         std::string& reason);

// Mean outlet temperature weighted by the local velocity (trapezoidal rule across the
// opening), degC.
double FlowAveragedTemperature(const StationTable& table);

// The body's lines as bytes; `average` is FlowAveragedTemperature(table).
std::string FormatResultTables(const StationTable& table, double average, char decimalSeparator);

// Writes the body after the head in the run's open file and closes it. Throws OutputError
// when writing fails.
void WriteResultTables(OutputFile& file, const StationTable& table, double average,
                       char decimalSeparator);

} // namespace quorvane
