#pragma once
// The inputs of a run from Python keyword arguments: one keyword per input field, named as the
// batch tool's option with underscores ("flow_rate", "wall_temperature_1"), each defaulting to
// the window's value, and `material`. Values go through the same conversion and checks as the
// texts typed in the window, so that a run refuses what the window refuses, with its message.

#include "core/CalculationInputs.h"

#include <pybind11/pybind11.h>

#include <string>
#include <string_view>

namespace quorvane::python {

// The keyword of a field: its option with "_" for "-".
std::string KeywordOf(Field field);

struct RunRequest {
    CalculationInputs inputs; // converted and validated
    bool writesFile = false;  // `output` names the result file to write; else none is written
};

// Takes every field's keyword and `material` out of `arguments`; a keyword not among them is
// left for the caller. Accepts numbers for real fields (ints and numpy scalars too), whole
// numbers for counts, a str or path for the output, and a str for any field (taken as typed in
// the window). Throws TypeError for a value of another type, Fault (RejectedInput) with the
// window's message for a value refused, as MaterialArgument for the material.
RunRequest TakeRunRequest(pybind11::dict& arguments);

// Throws TypeError naming the keywords left in `arguments` that `function` does not take.
void RefuseUnknownKeywords(const pybind11::dict& arguments, std::string_view function);

// Every field's keyword with its default value (a float, an int, or None for the output), for
// the signatures shown by help().
pybind11::dict DefaultKeywords();

// A record's fields as keyword -> value (the output as given, None when there is none).
pybind11::dict KeywordValues(const CalculationInputs& inputs, bool withOutput);

} // namespace quorvane::python
