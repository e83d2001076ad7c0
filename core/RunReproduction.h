#pragma once
// A result file's run made again from its echoed inputs, for what the file itself does not
// keep (wall stresses and shear rates, the hottest point, the heat through the walls, notes).
// The echo rounds some inputs, so the run made again is checked against the file: when its
// station table, exit condition and average print exactly as the file's, it is that run.

#include "core/DerivedResults.h"
#include "core/ResultReader.h"
#include "core/RunNote.h"

#include <optional>
#include <string_view>

namespace quorvane {

struct RunReproduction {
    // True when the run made again prints the file's body byte for byte.
    bool exact = false;
    DerivedResults results;
    RunNotes notes;
};

// Runs the inputs `contents` echoes (with its material) and compares the body it prints with
// the body of `bytes`, the file's bytes. Empty when the echoed inputs do not run (a fault).
std::optional<RunReproduction> ReproduceRun(const ResultContents& contents, std::string_view bytes);

} // namespace quorvane
