#pragma once
// The columns every study summary begins with, and the status of a case that finished: the
// batch tool writes summaries by these names and the window reads them back by them. The
// input columns that follow are named by the input fields' options (core/InputFields.h).

#include <array>
#include <string_view>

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

// The status of a case whose run finished and whose line holds its results.
inline constexpr std::string_view kFinishedStatus = "finished";

} // namespace quorvane
