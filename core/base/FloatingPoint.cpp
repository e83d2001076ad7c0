#include "core/base/FloatingPoint.h"

#include "core/base/Errors.h"

#include <cfenv>

namespace quorvane {

void ClearArithmeticFlags() {
    std::feclearexcept(FE_ALL_EXCEPT);
}

void ThrowIfArithmeticFault(int station) {
    const int raised = std::fetestexcept(FE_DIVBYZERO | FE_INVALID | FE_OVERFLOW);
    if (raised == 0)
        return;
    if (raised & FE_OVERFLOW)
        throw ArithmeticFault(ArithmeticFaultKind::Overflow, station);
    if (raised & FE_DIVBYZERO)
        throw ArithmeticFault(ArithmeticFaultKind::DivisionByZero, station);
    throw ArithmeticFault(ArithmeticFaultKind::InvalidOperation, station);
}

} // namespace quorvane
