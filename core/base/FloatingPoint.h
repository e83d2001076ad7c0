#pragma once
// Arithmetic faults are detected from the floating-point status flags rather than by traps:
// the flags are cleared when a run starts and checked where a fault can first arise, so that
// a division by zero, an invalid operation or an overflow ends the run before a NaN or an
// infinity can reach the result or keep an iteration going. Underflow and inexact results
// pass silently. The flags belong to the calling thread, so parallel runs do not interfere.

namespace quorvane {

void ClearArithmeticFlags();

// Throws ArithmeticFault naming the station when division by zero, invalid operation or
// overflow has been raised since the flags were cleared. When several are raised, the one
// that can cause the others is reported: an overflow or a division by zero produces an
// infinity that may later give an invalid operation, never the other way round.
void ThrowIfArithmeticFault(int station);

} // namespace quorvane
