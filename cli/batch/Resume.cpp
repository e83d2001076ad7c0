#include "cli/batch/Resume.h"

#include "cli/common/InputFile.h"
#include "core/DerivedResults.h"
#include "core/InputFields.h"
#include "core/ResultFile.h"
#include "core/ResultReader.h"
#include "core/StudyRunner.h"
#include "core/StudySummary.h"
#include "core/SummaryColumns.h"
#include "core/base/Csv.h"
#include "core/base/ParseNumber.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace quorvane::batch {

namespace {

// The largest finished file (1001 stations, 101 nodes) is about 90 kB.
constexpr std::size_t kLargestResultFile = 8u * 1024u * 1024u;

// True when every number the head echoes reads back as the case's own: the echo rounds (a
// slit opening of 0.324 is echoed 0.32, as 0.32 is), so an equal head alone does not tell
// that the file was run with these inputs.
bool EchoReadsBackExactly(const CalculationInputs& echoed, const CalculationInputs& inputs) {
    if (ShapeOf(echoed) != ShapeOf(inputs))
        return false;
    for (const InputField& field : kInputFields) {
        if (inputs.Material && IsBuiltInMaterialField(field.field))
            continue; // another material's head echoes its own coefficients, exactly
        if (!FieldUsedBy(field.field, ShapeOf(inputs)))
            continue; // the head echoes the sizes and walls of its own geometry only
        if (field.kind == FieldKind::Real && !(echoed.*field.real == inputs.*field.real))
            return false;
        if (field.kind == FieldKind::Count && echoed.*field.count != inputs.*field.count)
            return false;
    }
    return true;
}

// A summary written by a study as large as the largest cases file allows.
constexpr std::size_t kLargestSummary = 1024u * 1024u * 1024u;

// The columns that say which case a line is of: its output, every input and the material.
std::vector<std::size_t> CaseColumns() {
    const std::vector<std::string> names = SummaryColumnNames();
    std::vector<std::size_t> columns;
    bool inputs = false;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i] == kSummaryOutputColumn)
            columns.push_back(i);
        if (names[i] == kSummaryMessageColumn) {
            inputs = true;
            continue;
        }
        if (inputs)
            columns.push_back(i);
        if (names[i] == kSummaryMaterialColumn)
            break;
    }
    return columns;
}

bool SameCase(const std::vector<std::string>& earlier, const CaseReport& report) {
    const std::optional<CsvRecord> line = CsvReader(SummaryLine(report)).Next();
    if (!line || line->fields.size() != earlier.size())
        return false;
    for (const std::size_t i : CaseColumns())
        if (line->fields[i] != earlier[i])
            return false;
    return true;
}

// The results of a finished line, or nothing when a cell is not one this tool writes: a
// finished run's results are finite numbers or empty, so "nan", "inf" or words in a cell are
// an edit, and the case runs again rather than pass them on as its results.
std::optional<DerivedResults> ResultsOfLine(const std::vector<std::string>& fields) {
    const std::vector<std::string> names = SummaryColumnNames();
    DerivedResults results;
    for (const DerivedQuantity& quantity : kDerivedQuantities) {
        const auto column = std::find(names.begin(), names.end(), quantity.name);
        const std::string& text = fields[static_cast<std::size_t>(column - names.begin())];
        if (text.empty())
            continue;
        // The cell as this tool wrote it, the shortest text of the double: read as written.
        const std::optional<double> value = ParseDouble(text);
        if (!value || !std::isfinite(*value))
            return std::nullopt;
        results.*quantity.member = *value;
    }
    return results;
}

} // namespace

EarlierSummary EarlierSummary::Read(const std::string& path) {
    EarlierSummary summary;
    std::string bytes;
    try {
        bytes = cli::ReadInputFile(path, kLargestSummary, "the summary file");
    } catch (const cli::InputFileError&) {
        return summary;
    }
    // A last line without its line end was cut by a kill: even a cell of it that reads as a
    // number may be cut short (286.0 of 286.024), so that line vouches for nothing.
    if (const std::size_t end = bytes.find_last_of('\n'); end != std::string::npos)
        bytes.resize(end + 1);
    try {
        SummaryReader reader(bytes);
        std::optional<std::vector<std::string>> header = reader.ReadHeader();
        // A shard's summary ends with the study's fingerprint, which says nothing of a case.
        const bool marked = header && !header->empty() && header->back() == kSummaryStudyColumn;
        if (marked)
            header->pop_back();
        if (!header || *header != SummaryColumnNames())
            return summary;
        for (;;) {
            std::optional<SummaryRecord> line;
            try {
                line = reader.Next();
            } catch (const SummaryWidthError&) {
                continue; // not a line this tool wrote whole: the case runs again
            }
            if (!line)
                break;
            if (marked)
                line->fields.pop_back();
            const std::optional<std::size_t> row = SummaryRowNumber(line->fields.front());
            if (row && *row <= static_cast<std::size_t>(std::numeric_limits<int>::max()) &&
                line->finished)
                summary.rows_[static_cast<int>(*row)] = std::move(line->fields);
        }
    } catch (const CsvError&) {
        // A line cut by a kill ends the summary; the lines before it stand.
    }
    return summary;
}

const std::vector<std::string>* EarlierSummary::Finished(int row) const {
    const auto found = rows_.find(row);
    return found == rows_.end() ? nullptr : &found->second;
}

std::optional<CaseReport> FinishedEarlier(const StudyCase& study, char decimalSeparator,
                                          const EarlierSummary* earlier) {
    const std::optional<CalculationInputs> checked = CaseInputs(study, decimalSeparator);
    if (!checked)
        return std::nullopt;
    const CalculationInputs& inputs = *checked;
    std::string bytes;
    try {
        bytes = cli::ReadInputFile(inputs.SaveFileName, kLargestResultFile, "the result file");
    } catch (const cli::InputFileError&) {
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
    if (const std::vector<std::string>* line = earlier ? earlier->Finished(study.row) : nullptr;
        line && SameCase(*line, report)) {
        const std::optional<DerivedResults> results = ResultsOfLine(*line);
        if (!results)
            return std::nullopt;
        report.message = "finished earlier; results read back from the summary";
        report.results = *results;
        return report;
    }
    if (!EchoReadsBackExactly(contents.inputs, inputs))
        return std::nullopt;
    report.results = DerivedResultsOfFile(contents);
    return report;
}

std::function<std::optional<CaseReport>(const StudyCase&)>
ResumeFrom(char decimalSeparator, const EarlierSummary* earlier) {
    return [decimalSeparator, earlier](const StudyCase& study) {
        return FinishedEarlier(study, decimalSeparator, earlier);
    };
}

} // namespace quorvane::batch
