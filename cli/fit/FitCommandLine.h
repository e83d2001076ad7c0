#pragma once
// The command line of quorvane-fit:
//   quorvane-fit DATA.csv --law LAW --shift KIND [--t-ref T] -o MATERIAL.toml [--plot FIT.svg]

#include <iosfwd>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace quorvane::fit {

struct FitRequest {
    std::string data;           // the measurements, CSV
    std::string law;            // a fittable law
    std::string shift;          // a fittable shift
    std::optional<double> tRef; // degC; unset: the middle measured temperature
    std::string output;         // the material file to write
    std::string plot;           // the chart to write, .svg or .png; empty for none
    std::string name;           // the material's name; empty for the default
    int maxIterations = 200;    // per starting point
    std::vector<std::pair<std::string, double>> held; // --hold NAME=VALUE, SI units
    bool force = false; // write a fit that misses the data by more than kAbsurdRmsError
};

// The outcome of reading the command line: a request to carry out, or an exit status with
// the text already written (help to `out`, a usage error to `err`).
struct ParsedFitCommandLine {
    std::optional<FitRequest> request;
    int exitStatus = 0;
};

ParsedFitCommandLine ParseFitCommandLine(int argc, const char* const* argv, std::ostream& out,
                                         std::ostream& err);

} // namespace quorvane::fit
