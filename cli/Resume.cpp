#include "cli/Resume.h"

#include "cli/InputFile.h"
#include "cli/Study.h"
#include "core/DerivedResults.h"
#include "core/ResultFile.h"
#include "core/ResultReader.h"

namespace quorvane::batch {

namespace {

// The largest finished file (1001 stations, 101 nodes) is about 90 kB.
constexpr std::size_t kLargestResultFile = 8u * 1024u * 1024u;

} // namespace

std::optional<CaseReport> FinishedEarlier(const StudyCase& study, char decimalSeparator) {
    const std::optional<CalculationInputs> checked = CaseInputs(study, decimalSeparator);
    if (!checked)
        return std::nullopt;
    const CalculationInputs& inputs = *checked;
    std::string bytes;
    try {
        bytes = ReadInputFile(inputs.SaveFileName, kLargestResultFile, "the result file");
    } catch (const InputFileError&) {
        return std::nullopt;
    }
    if (!bytes.starts_with(FormatInputEcho(inputs, decimalSeparator)))
        return std::nullopt;
    ResultContents contents;
    try {
        contents = ParseResultFile(bytes);
    } catch (const ResultReadError&) {
        return std::nullopt;
    }
    CaseReport report;
    report.row = study.row;
    report.output = inputs.SaveFileName;
    report.progress = CaseProgress::FinishedEarlier;
    report.statusName = StatusName(RunStatus::Finished);
    report.message = "finished earlier; results read back from the result file";
    report.texts = study.texts;
    report.decimalSeparator = decimalSeparator;
    report.material = study.material;
    report.stations = contents.stationCount();
    report.results = DerivedResultsOfFile(contents);
    return report;
}

} // namespace quorvane::batch
