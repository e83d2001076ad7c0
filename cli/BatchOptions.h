#pragma once
// The batch tool's command line: one long option per input field (kInputFields names them, as
// scripts and cases files spell them), and the options of studies.

#include "core/CalculationInputs.h"
#include "core/InputFields.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvane::batch {

// Everything the command line asks for.
struct BatchRequest {
    FieldTexts texts;                  // the single case: defaults overridden by the options given
    std::string casesFile;             // --cases, empty for none
    std::string sweep;                 // --sweep NAME=START:STOP:COUNT, empty for none
    std::string summaryFile;           // --summary, empty for none
    unsigned jobs = 0;                 // -j; 0 means one per hardware thread
    std::string material;              // --material FILE|NAME, empty for the built-in material
    bool listMaterials = false;        // --list-materials
    std::vector<Field> explicitFields; // fields whose option was given on the command line
};

// The outcome of reading the command line: either a request to carry out, or an exit
// status with the text already written (help, or a usage error).
struct ParsedCommandLine {
    std::optional<BatchRequest> request;
    int exitStatus = 0;
};

// Reads the command line. Field options default to the window's default texts with the
// given decimal separator. Help goes to `out`, usage errors to `err` (status 2).
ParsedCommandLine ParseCommandLine(int argc, const char* const* argv, char decimalSeparator,
                                   std::ostream& out, std::ostream& err);

} // namespace quorvane::batch
