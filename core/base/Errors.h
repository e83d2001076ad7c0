#pragma once
// Typed errors that end a run. The core never shows anything; the front ends decide how to
// present these (a message box in the window, stderr and an exit status in the batch tool).

#include <stdexcept>
#include <string>

namespace quorvane {

enum class ArithmeticFaultKind { DivisionByZero, InvalidOperation, Overflow };

// A floating-point division by zero, invalid operation or overflow during the march. The
// station is the 1-based station being solved when it arose (0 during the set-up).
class ArithmeticFault : public std::runtime_error {
public:
    ArithmeticFault(ArithmeticFaultKind kind, int station);
    ArithmeticFaultKind kind() const { return kind_; }
    int station() const { return station_; }

private:
    ArithmeticFaultKind kind_;
    int station_;
};

// An iteration that ran past its cap without meeting its tolerance.
class NonConvergence : public std::runtime_error {
public:
    explicit NonConvergence(int station);
    // An iteration over the whole march (station 0) described in words.
    NonConvergence(int station, const std::string& message);
    int station() const { return station_; }

private:
    int station_;
};

// The melt reached a state outside the range where its material model is defined (a WLF
// shift at or below its singular temperature). The message names the temperature and the
// station.
class OutsideModelRange : public std::runtime_error {
public:
    OutsideModelRange(int station, const std::string& what);
    int station() const { return station_; }

private:
    int station_;
};

// Writing to a result file that was open failed (a full disk, a medium that went away).
class OutputError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace quorvane
