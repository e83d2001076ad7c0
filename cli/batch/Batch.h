#pragma once
// The whole batch tool behind main(): read the command line, build the cases, run them and
// report. Kept apart from main() so that tests can run it with their own streams.

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

namespace quorvane::batch {

struct CaseReport;
class StopRequest;

// The name the tool's messages begin with.
inline constexpr const char* kToolName = "quorvane-batch";

struct BatchEnvironment {
    char decimalSeparator = '.';
    bool progressTerminal = false;     // stderr is a terminal: show a progress line in studies
    bool stdoutOnThatTerminal = false; // stdout is the same terminal as stderr
    std::vector<std::filesystem::path> materialFolders = {}; // the library, searched in order
    // Stops a study or a search when a signal asks (cli/batch/Interruption.h); may be null.
    const StopRequest* stop = nullptr;
    // True when stdout is a pipe whose reader has gone (`| head -1`); may be empty.
    std::function<bool()> outputReaderGone = {};
    // Writes the PDF report (--report) of the single case `run`, which finished and wrote its
    // result file, in the units of `unitsKey` (UnitsKey): the reason it could not, or empty.
    // Empty where the tool has no reports (the tests of the tool's other jobs): --report is then
    // refused when the case has run.
    std::function<std::string(const std::string& reportFile, const std::string& unitsKey,
                              const CaseReport& run)>
        writeReport = {};
};

// Returns the exit status: 0 finished, 2 rejected input or unusable command line, cases file
// or sweep, 3 a result, summary or JSON file that cannot be written, 4 an arithmetic fault or
// no convergence, a goal seek whose target is not reached or whose runs fail, or a grid check
// whose runs fail; a study returns the highest status of its cases, and a study or search
// stopped by a signal 128 + the signal's number. Lines that do not reach `out` make the status
// 3 at least, unless its reader has gone (environment.outputReaderGone): a reader may stop
// reading, and what it left unread is no result lost.
int RunBatch(int argc, const char* const* argv, const BatchEnvironment& environment,
             std::ostream& out, std::ostream& err);

} // namespace quorvane::batch
