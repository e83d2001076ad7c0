#pragma once
// The batch tool's command line: one long option per input field (kInputFields names them, as
// scripts and cases files spell them), the options of studies, the JSON output, and the goal
// seek and grid check of a single case, and its report.

#include "cli/batch/Shard.h"
#include "core/CalculationInputs.h"
#include "core/GoalSeek.h"
#include "core/InputFields.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvane::batch {

// Everything the command line asks for. An option given with an empty value is a usage
// error, so an empty text here means the option was not given.
struct BatchRequest {
    FieldTexts texts;              // the single case: defaults overridden by the options given
    std::string casesFile;         // --cases
    std::string sweep;             // --sweep NAME=START:STOP:COUNT
    std::vector<std::string> vary; // --vary NAME=DISTRIBUTION:A:B, in the order given
    std::size_t samples = 0;       // --samples, 0 when not given
    std::uint64_t seed = 1;        // --seed
    std::optional<Shard> shard;    // --shard K/N
    bool resume = false;           // --resume
    std::string summaryFile;       // --summary
    std::string jsonFile;          // --json FILE, "-" for stdout
    std::string reportFile;        // --report FILE.pdf, of the single case
    std::string reportUnits = "program";     // --report-units: program, si-mpa or si-bar
    bool createFolders = false;              // --create-folders
    std::optional<GoalSeekRequest> goalSeek; // --solve-for OPTION --target NAME=VALUE --between
    bool gridCheck = false;                  // --grid-check
    unsigned jobs = 0;                       // -j; 0 means one per available core
    std::string material;              // --material FILE|NAME, empty for the built-in material
    std::string caseFile;              // --case FILE, a case saved by the window
    bool listMaterials = false;        // --list-materials
    std::vector<std::string> merge;    // --merge-summaries OUT PART...
    bool quiet = false;                // --quiet: errors and a study's tally only
    bool verbose = false;              // --verbose: every case's line, on a terminal too
    std::vector<Field> explicitFields; // fields given on the command line (or by --case)

    bool isStudy() const { return !casesFile.empty() || !sweep.empty() || !vary.empty(); }
    // The JSON goes to stdout, and the lines normally printed there to stderr.
    bool jsonToStdout() const { return jsonFile == "-"; }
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
