#pragma once
// The cases of a parameter study read from a CSV file whose header names options and whose
// rows are cases.

#include "cli/StudyCase.h"
#include "core/CalculationInputs.h"

#include <string>
#include <string_view>
#include <vector>

namespace quorvane::batch {

// The cases of a CSV text. The header names options without their dashes; each following
// record is a case whose absent columns take the texts of `base`. Throws CasesError for a
// text that is not CSV, an unknown, empty or repeated column name, a record whose field
// count differs from the header's, or a text with no cases.
std::vector<StudyCase> CasesFromCsv(std::string_view text, const FieldTexts& base);

// CasesFromCsv on the contents of a file; throws CasesError when it cannot be read.
std::vector<StudyCase> ReadCasesFile(const std::string& path, const FieldTexts& base);

} // namespace quorvane::batch
