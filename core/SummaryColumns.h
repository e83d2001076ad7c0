#pragma once
// The columns of a study summary, and the status of a case that finished: the batch tool
// writes summaries by these names, and the window, a resumed study and a merge of shards read
// them back by them. The input columns that follow the leading ones are named by the input
// fields' options (core/InputFields.h), the results by the derived quantities
// (core/DerivedResults.h).

#include "core/InputFields.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace quorvane {

inline constexpr std::string_view kSummaryRowColumn = "row";
inline constexpr std::string_view kSummaryOutputColumn = "output";
inline constexpr std::string_view kSummaryStatusColumn = "status";
inline constexpr std::string_view kSummaryMessageColumn = "message";

// The leading columns of every summary, in their order.
inline constexpr std::array<std::string_view, 4> kSummaryLeadingColumns = {
    kSummaryRowColumn, kSummaryOutputColumn, kSummaryStatusColumn, kSummaryMessageColumn};

// The input column after the options: the name of a case's own material, empty for the
// built-in one.
inline constexpr std::string_view kSummaryMaterialColumn = "material";
// The run's notes (an iteration stopped at its limit, a mended fault), "; " between them.
inline constexpr std::string_view kSummaryNotesColumn = "notes";

// The last column: the wall-clock run time, the one whose cells differ between two runs of
// the same case.
inline constexpr std::string_view kRunTimeColumn = "run_time_ms";

// The column a shard's summary ends with, after the run time: the fingerprint of the whole
// study the shard is a part of, the same on every line, so that a merge refuses parts of
// different studies. A study run whole, and the merge of its shards, has no such column.
inline constexpr std::string_view kSummaryStudyColumn = "study";

// The status of a case whose run finished and whose line holds its results.
inline constexpr std::string_view kFinishedStatus = "finished";

// True for a field with a column among the inputs: all but the output, which has the second
// column.
constexpr bool IsSummaryInputColumn(const InputField& field) {
    return field.field != Field::SaveFileName;
}

// The columns of a summary this version writes: row, output, status, message, one per input
// option named like the option ("flow-rate"), material, one per derived result
// (kDerivedQuantities, named with the unit last), notes, and last the run time.
std::vector<std::string> SummaryColumnNames();

} // namespace quorvane
