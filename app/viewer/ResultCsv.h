#pragma once
// The numbers of a result file as CSV for a spreadsheet or a script: the station table (one
// row per station) and the outlet profile (one row per node). Fields are separated by commas
// and numbers use "." whatever the file's decimal separator, each in the shortest text that
// reads back to the same double. Lines end with CR LF, as RFC 4180 has it.

#include "core/ResultReader.h"

#include <string>

namespace quorvane {

// Header "Z (cm),T0 (degC),...,V100 (cm/s),PRESS (kgf/cm2)" with the column header's
// headings, then the stations from the inlet.
std::string StationTableCsv(const ResultContents& contents);

// Header "node,y (cm),T (degC),V (cm/s)", then the nodes from wall 1; y is the distance from
// wall 1.
std::string OutletProfileCsv(const ResultContents& contents);

} // namespace quorvane
