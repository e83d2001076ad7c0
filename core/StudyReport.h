#pragma once
// What the cases of a study gave: how each ended, the name of each outcome and the summary CSV
// (the batch tool and the window's studies write the same lines).

#include "core/CalculationInputs.h"
#include "core/DerivedResults.h"
#include "core/InputFields.h"
#include "core/RunNote.h"
#include "core/RunSequence.h"
#include "core/SummaryColumns.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace quorvane {

// How a case ended, in the groups that tell the user what to do (the command-line tools give
// each group its exit status): the later the worse.
enum class CaseEnd {
    Finished,   // it finished, or was not run (nothing went wrong)
    Rejected,   // its inputs or request were refused
    NotWritten, // a file could not be written
    Fault,      // an arithmetic fault, no convergence, a failed search
    Internal,   // an unexpected error inside the program
};

// The group of one outcome.
CaseEnd EndOf(RunStatus status);

// Short name of an outcome as the summary writes it, e.g. "finished", "arithmetic-fault".
std::string_view StatusName(RunStatus status);

// How a case came to its report.
enum class CaseProgress {
    Ran,             // it ran in this study
    FinishedEarlier, // a resumed study found its result file finished with the same inputs
    NotRun,          // the study was interrupted before the case started
};

inline constexpr std::string_view kInterruptedStatus = "interrupted";

// What one case gave.
struct CaseReport {
    int row = 0;
    std::string output;
    CaseProgress progress = CaseProgress::Ran;
    RunStatus status = RunStatus::Finished;
    CaseEnd end = CaseEnd::Finished;
    std::string statusName;
    std::string message; // the text the window would show; empty when finished
    FieldTexts texts;    // the case's inputs as it was given them
    char decimalSeparator = '.';
    std::shared_ptr<const MaterialData> material; // when not the built-in material
    int stations = 0;
    // Every quantity of kDerivedQuantities once the march has finished; of a case read back
    // from its result file, those the file keeps (DerivedResultsOfFile).
    DerivedResults results = {};
    RunNotes notes;                     // the run's notes; none for a case read back
    bool preciseSettings = false;       // run with PreciseSolverSettings, not the defaults
    std::optional<double> milliseconds; // wall-clock run time, when the case ran
};

// The notes of a run in one line, "; " between them; empty for none.
std::string NotesLine(const RunNotes& notes);

// The value a case ran with for one input field, as the summary and the JSON give it: the
// number its text converts to, the text itself when it does not convert, nothing for the
// output (a column of its own) and for the built-in law's five fields of a case with another
// material.
using InputValue = std::variant<std::monostate, double, std::int32_t, std::string>;
InputValue InputValueOf(const CaseReport& report, const InputField& field);

// The summary's header line (SummaryColumnNames, core/SummaryColumns.h) and one report's line,
// each ending with a line end. Inputs are
// written as the values the case ran with ("." as decimal separator, the shortest text that
// reads back as the same double); a text that does not convert is written as given. The
// built-in material's five fields are empty for a case with another material.
std::string SummaryHeader();
std::string SummaryLine(const CaseReport& report);

// The header and one line per report.
std::string FormatSummary(const std::vector<CaseReport>& reports);

} // namespace quorvane
