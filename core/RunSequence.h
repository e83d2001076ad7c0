#pragma once
// One whole run from the field texts: conversion, validation, the file's head, the march and
// the result tables. Shared by the desktop program and the batch tool; it shows nothing and
// reports how the run ended.

#include "core/CalculationInputs.h"
#include "core/MarchWatch.h"
#include "core/RunNote.h"
#include "core/SolverSettings.h"
#include "core/StationTable.h"

#include <cstdint>
#include <memory>
#include <string>

namespace quorvane {

enum class RunStatus {
    Finished,          // the file holds head and body
    Rejected,          // a text could not be converted or a value failed its test; no file touched
    FileNotCreated,    // the result file could not be created; nothing was computed
    OutputError,       // writing to the open file failed
    ArithmeticFault,   // division by zero, invalid operation or overflow; the file keeps its head
    NoConvergence,     // an iteration passed its cap; the file keeps its head
    OutsideModelRange, // the melt left the range of its material model; the file keeps its head
};

struct RunOutcome {
    RunStatus status = RunStatus::Finished;
    std::string message; // the text to show the user; empty when finished
    std::string detail;  // why, naming the file, where the message alone does not say
    int faultStation = 0;
    std::unique_ptr<StationTable> table; // present once the march has finished
    double averageTemperature = 0;       // degC, flow-averaged at the outlet
    std::int64_t viscosityEvaluations = 0;
    RunNotes notes; // what the user should know about the result; the file does not show them
    std::vector<StationFlow> flow; // per station, present with the table
};

// Converts and validates the texts into `inputs` (which keeps the fields converted before a
// rejected text), then performs the run.
RunOutcome RunFromTexts(const FieldTexts& texts, char decimalSeparator, CalculationInputs& inputs,
                        const MarchWatch& watch = {});

// Performs the run of an already validated record, with the march's settings (the defaults
// unless a search or a grid study asks for others), telling `watch` of each station. A run
// that `watch` stops removes its result file, which holds only its head then, and throws
// JobCancelled.
RunOutcome RunValidated(const CalculationInputs& inputs, char decimalSeparator,
                        const SolverSettings& settings = {}, const MarchWatch& watch = {});

} // namespace quorvane
