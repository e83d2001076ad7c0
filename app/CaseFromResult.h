#pragma once
// "Inputs from a result file": the case a result file's head echoes, as the window's fields
// would show it, so that a run kept only as its result file can be made again or changed.
// The echo keeps the numbers as the file printed them (some rounded); the file name is left
// as the window had it, since the head does not echo it.

#include "core/CaseFile.h"
#include "core/ResultReader.h"

namespace quorvane {

// The case of `contents` written with `separator`; `saveFileName` fills the one field the
// head does not echo.
CaseData CaseFromResult(const ResultContents& contents, char separator,
                        const std::string& saveFileName);

} // namespace quorvane
