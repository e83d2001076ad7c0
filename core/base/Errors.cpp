#include "core/base/Errors.h"

#include <string>

namespace quorvane {

namespace {

std::string FaultText(ArithmeticFaultKind kind) {
    switch (kind) {
    case ArithmeticFaultKind::DivisionByZero:
        return "Floating point division by zero";
    case ArithmeticFaultKind::InvalidOperation:
        return "Invalid floating point operation";
    case ArithmeticFaultKind::Overflow:
        return "Floating point overflow";
    }
    return "Floating point error";
}

std::string WhereText(int station) {
    return station > 0 ? " at station " + std::to_string(station) : " while setting up the march";
}

} // namespace

ArithmeticFault::ArithmeticFault(ArithmeticFaultKind kind, int station)
    : std::runtime_error(FaultText(kind) + WhereText(station)), kind_(kind), station_(station) {}

NonConvergence::NonConvergence(int station)
    : std::runtime_error("Calculation did not converge" + WhereText(station)), station_(station) {}

NonConvergence::NonConvergence(int station, const std::string& message)
    : std::runtime_error(message), station_(station) {}

OutsideModelRange::OutsideModelRange(int station, const std::string& what)
    : std::runtime_error("Outside the material's range: " + what + WhereText(station)),
      station_(station) {}

} // namespace quorvane
