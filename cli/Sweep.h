#pragma once
// The cases of a parameter study built by a sweep of one option between two values, each
// writing its own numbered result file.

#include "cli/StudyCase.h"
#include "core/CalculationInputs.h"

#include <string>
#include <string_view>
#include <vector>

namespace quorvane::batch {

// The cases of "NAME=START:STOP:COUNT": COUNT cases in which option NAME goes linearly from
// START to STOP (whole numbers for the two grid counts), written as texts with the decimal
// separator, and the result file named by `base` gets a numbered suffix (result_001.txt).
// Throws CasesError for an unknown or non-numeric option, unreadable bounds or a bad count.
std::vector<StudyCase> SweepCases(std::string_view sweep, const FieldTexts& base,
                                  char decimalSeparator);

// `name` with "_" and `number` padded to `width` digits inserted before its extension.
std::string NumberedFileName(const std::string& name, int number, int width);

} // namespace quorvane::batch
