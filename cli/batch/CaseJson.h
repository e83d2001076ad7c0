#pragma once
// A case as one JSON object, for scripts that read a study's answers rather than its files:
// where the result went, how the run ended, the values it ran with, the material, every
// derived result and the run's notes. The summary CSV holds the same row flattened.

#include "core/DerivedResults.h"
#include "core/RunNote.h"
#include "core/StudyReport.h"
#include "core/material/MaterialData.h"

#include <nlohmann/json.hpp>

namespace quorvane::batch {

// Members keep the order they are written in, so that a line reads like the summary's row.
using Json = nlohmann::ordered_json;

// {"row", "output", "status", "message", "stations", "solver_settings", "inputs", "material",
// "results", "notes"}. Inputs are keyed by option name without the dashes ("flow-rate"), as
// in a cases file, the output left to "output": numbers as the values the case ran with, a
// text that did not convert as that text, null for the built-in law's fields of a case with
// another material. "stations" is null until the march has finished.
Json CaseJson(const CaseReport& report);

// Every quantity of kDerivedQuantities under its name, null where the results lack it.
Json DerivedResultsJson(const DerivedResults& results);

// {"name", "source", "law", "shift", "coefficients": {"law": {KEY: {"value", "unit"}},
// "shift": {...}}} with the coefficients in the program's units (the unit "" for a
// dimensionless one; an optional coefficient not given left out); "shift" is null for a
// combined model, which holds its own. Null for no material (the built-in one).
Json MaterialJson(const MaterialData* material);

// [{"severity": "info" or "warning", "station": N or null for the whole run, "text"}].
Json NotesJson(const RunNotes& notes);

} // namespace quorvane::batch
