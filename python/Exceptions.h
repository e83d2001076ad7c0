#pragma once
// The module's exceptions: one class per way a call can fail, each carrying the program's own
// message. Input the program refuses raises a ValueError subclass; a run that faults raises
// the class of its fault, with the station it arose at. C++ code throws the core's own errors
// or a Fault; the translator registered here turns them into these classes once the GIL is
// held again.

#include "core/RunSequence.h"

#include <pybind11/pybind11.h>

#include <stdexcept>
#include <string>

namespace quorvane::python {

// The classes a Fault raises; each is a Python class of the same name in the module.
enum class FaultClass {
    RejectedInput,     // a value the program refuses (ValueError)
    MaterialError,     // a material that cannot be used (RejectedInput)
    FitInputError,     // measurements or fit options that cannot be fitted (RejectedInput)
    FileNotCreated,    // the result file could not be created (OSError)
    OutputFailed,      // writing the result file failed (OSError)
    ArithmeticFault,   // division by zero, invalid operation or overflow (ArithmeticError)
    NotConverged,      // an iteration or a search passed its cap
    OutsideModelRange, // the melt left the range of its material model
    ResultFileError,   // a result file that cannot be read back (ValueError)
    FitFailed,         // no fit converged
    TargetNotReached,  // no value in the range searched reaches the target
    SearchRunFault,    // a run of a search faulted; the message names the value and the fault
};

// A failure raised as the Python class `kind`, with the program's message, what it does not
// say (`detail`, may be empty) and the station (0 when none applies).
class Fault : public std::runtime_error {
public:
    Fault(FaultClass kind, std::string message, std::string detail = {}, int station = 0);
    FaultClass kind() const { return kind_; }
    const std::string& message() const { return message_; }
    const std::string& detail() const { return detail_; }
    int station() const { return station_; }

private:
    FaultClass kind_;
    std::string message_;
    std::string detail_;
    int station_;
};

// The Fault of a run that ended otherwise than Finished.
Fault FaultOf(const RunOutcome& outcome);

// Creates the exception classes in `module` and registers the translator of the core's errors.
void BindExceptions(pybind11::module_& module);

} // namespace quorvane::python
