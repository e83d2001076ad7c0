#pragma once
// The result text file: a 21-line head (input echo and column header) written before the
// march, and the body (station rows, exit condition, flow-averaged outlet temperature)
// appended after it. Bytes are ASCII except the degree-Celsius sign and eta, which are the
// double-byte Shift-JIS characters 0x81 0x8E and 0x83 0xC5; every line ends with CR LF.

#include "core/CalculationInputs.h"
#include "core/StationTable.h"

#include <string>

namespace quorvane {

inline constexpr const char* kFileCannotOpenMessage = "File can not open!";
inline constexpr const char* kCannotWriteResultMessage = "Can not write result to file";

// The head's 21 lines as bytes.
std::string FormatInputEcho(const CalculationInputs& inputs, char decimalSeparator);

// Creates (or empties) the file named inputs.SaveFileName and writes the head. False when
// the file cannot be created; throws OutputError when writing to it fails.
bool WriteInputEcho(const CalculationInputs& inputs, char decimalSeparator);

// Mean outlet temperature weighted by the local velocity (trapezoidal rule across the
// opening), degC.
double FlowAveragedTemperature(const StationTable& table);

// The body's lines as bytes; `average` is FlowAveragedTemperature(table).
std::string FormatResultTables(const StationTable& table, double average, char decimalSeparator);

// Appends the body to the existing file `path`. False when it cannot be opened for
// appending (a missing file included); throws OutputError when writing to it fails.
bool WriteResultTables(const StationTable& table, double average, const std::string& path,
                       char decimalSeparator);

} // namespace quorvane
