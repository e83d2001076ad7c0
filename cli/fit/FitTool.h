#pragma once
// The whole of quorvane-fit behind main(): read the command line and the measurements, fit,
// print the report, write the material and the plot. Kept apart from main() so that tests can
// run it with their own streams.

#include <iosfwd>

namespace quorvane::fit {

// Returns the exit status: 0 written, 2 bad input (the command line, the data, data that
// cannot be fitted, an option given an empty value), 3 the material, the plot or the standard
// output cannot be written, 4 the fit did not converge.
// Nothing is written unless the fit succeeds.
int RunFitTool(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

} // namespace quorvane::fit
