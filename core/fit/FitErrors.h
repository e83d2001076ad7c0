#pragma once
// Why a fit cannot be made. Input that cannot be fitted (a data file that cannot be read, a
// value out of range, too few points or temperatures for the model asked for) is told apart
// from a fit that was tried and failed, so that a front end can say which it was.

#include <stdexcept>
#include <string>

namespace quorvane {

// Data or options that cannot be fitted. The message names the file and the line (as an
// editor counts them, the header being line 1) when one applies: "melt.csv:7: viscosity must
// be above 0, not -3".
class FitInputError : public std::runtime_error {
public:
    FitInputError(const std::string& file, int line, const std::string& message);
    const std::string& file() const { return file_; }
    int line() const { return line_; } // 0 when no line applies

private:
    std::string file_;
    int line_;
};

// The fit did not converge from any starting point, or the fitted model cannot be evaluated
// over the measured range without an arithmetic fault.
class FitFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace quorvane
