#pragma once
// The decimal separator of the user's regional settings, used both to read the inputs and
// to write the numbers of the result file.

namespace quorvane {

// The first character of the numeric locale's decimal symbol from the environment (LC_ALL,
// LC_NUMERIC, LANG) when it is a single byte; "." when it is longer or cannot be read.
char ReadDecimalSeparator();

} // namespace quorvane
