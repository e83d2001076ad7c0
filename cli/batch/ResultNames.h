#pragma once
// The names of a job's result files, looked at before its first case: each case's name heads
// the one line the tool prints for it, and goes into the JSON when there is one. A name that
// would split that line, or that JSON cannot hold, is refused at once rather than shown
// mangled after the study has run.

#include "core/CaseSource.h"

#include <optional>
#include <string>
#include <string_view>

namespace quorvane::batch {

// A message naming the first result file whose name holds a line break, or, when `json` is
// set, bytes that are not UTF-8; nothing when every name is fit.
std::optional<std::string> UnfitResultName(const CaseSource& cases, bool json);

// True when `text` is well-formed UTF-8 (no stray, overlong or surrogate sequences).
bool IsUtf8(std::string_view text);

} // namespace quorvane::batch
