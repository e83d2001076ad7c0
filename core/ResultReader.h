#pragma once
// Reads a result text file back into numbers: the echoed inputs, the station rows, the exit
// rows and the flow-averaged outlet temperature. The numbers come back as they were printed
// (Z and temperatures to 0.1, velocities to 0.01, pressure to 0.1); the file's decimal
// separator, "." or ",", is found from the echo. Nothing here depends on a window system.

#include "core/CalculationInputs.h"
#include "core/ResultLayout.h"

#include <array>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace quorvane {

// One station row: height, then temperature and velocity at the five profile nodes (wall 1,
// the quarter, half and three-quarter nodes, wall 2), and the pressure above the outlet.
struct ResultStationRow {
    double z = 0;                           // cm below the inlet
    std::array<double, 5> temperature = {}; // degC
    std::array<double, 5> velocity = {};    // cm/s
    double pressure = 0;                    // kgf/cm2
};

// One node of the outlet profile.
struct ResultExitRow {
    int node = 0;           // 1 on wall 1, NodeCount on wall 2
    double temperature = 0; // degC
    double velocity = 0;    // cm/s
};

struct ResultContents {
    // The seventeen echoed inputs; SaveFileName is left empty (the head does not echo it).
    CalculationInputs inputs;
    char decimalSeparator = '.';
    std::vector<ResultStationRow> stations; // inlet first
    std::vector<ResultExitRow> exitRows;    // node 1 first
    double averageTemperature = 0;          // degC, flow-averaged across the outlet

    int nodeCount() const { return static_cast<int>(exitRows.size()); }
    int stationCount() const { return static_cast<int>(stations.size()); }
};

using layout::ProfileColumnNodes;

enum class ResultReadErrorKind {
    CannotOpen,    // the file could not be read at all
    NotResultFile, // the bytes do not begin like a result file
    HeadOnly,      // the input echo and column header alone: the run did not finish
    Truncated,     // the file ends before the average-temperature line
    Malformed,     // a line of the body does not read as the table it belongs to
};

class ResultReadError : public std::runtime_error {
public:
    // `line` is the 1-based line the reader stopped at, 0 when none applies.
    ResultReadError(ResultReadErrorKind kind, int line, const std::string& message);
    ResultReadErrorKind kind() const { return kind_; }
    int line() const { return line_; }

private:
    ResultReadErrorKind kind_;
    int line_;
};

// Parses the bytes of a result file. Throws ResultReadError.
ResultContents ParseResultFile(std::string_view bytes);

// The bytes of the file at `path`, for a reader that keeps them beside what they parse to (to
// compare with a run made again). Throws ResultReadError when the file cannot be read or is far
// too large to be a result file.
std::string ReadResultBytes(const std::string& path);

// Reads and parses the file at `path`. Throws ResultReadError.
ResultContents ReadResultFile(const std::string& path);

} // namespace quorvane
