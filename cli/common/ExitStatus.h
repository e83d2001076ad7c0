#pragma once
// Exit statuses of the command-line tools, the same in each. Only the tools pick them; the
// core reports typed errors and values.

namespace quorvane::cli {

inline constexpr int kExitFinished = 0;
inline constexpr int kExitInternal = 1;   // an unexpected error inside the tool itself
inline constexpr int kExitRejected = 2;   // rejected input or an unusable command line
inline constexpr int kExitNotWritten = 3; // an output that cannot be written
inline constexpr int kExitFault = 4;      // an arithmetic fault, no convergence, a failed search
// A job stopped by a signal exits with 128 + the signal's number (130 for Ctrl+C, 143 for
// SIGTERM), as a shell reports a command the signal ended.
inline constexpr int kExitSignalBase = 128;

} // namespace quorvane::cli
