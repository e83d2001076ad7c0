#pragma once
// What the cases of a study gave and how the tool reports it: the exit status and name of
// each outcome, the line printed for a finished case and the summary CSV.

#include "cli/common/ExitStatus.h"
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

namespace quorvane::batch {

// The exit status of one outcome; a study returns the highest of its cases.
int ExitStatusOf(RunStatus status);

// Short name of an outcome as the summary writes it, e.g. "finished", "arithmetic-fault".
std::string_view StatusName(RunStatus status);

// How a case came to its report.
enum class CaseProgress {
    Ran,             // it ran in this study
    FinishedEarlier, // a resumed study found its result file finished with the same inputs
    NotRun,          // the study was interrupted before the case started, or the case's run
                     // was stopped (a single case) and left no file
};

inline constexpr std::string_view kInterruptedStatus = "interrupted";

// What one case gave.
struct CaseReport {
    int row = 0;
    std::string output;
    CaseProgress progress = CaseProgress::Ran;
    RunStatus status = RunStatus::Finished;
    int exitStatus = cli::kExitFinished;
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

// The highest exit status of the reports (0 for none).
int WorstExitStatus(const std::vector<CaseReport>& reports);

// The notes of a run in one line, "; " between them; empty for none.
std::string NotesText(const RunNotes& notes);

// "FILE: N stations, inlet pressure P kgf/cm2, outlet average temperature T degC", the
// numbers written as the result file writes numbers, to 4 and 3 decimals.
std::string FinishedLine(const CaseReport& report);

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

} // namespace quorvane::batch
