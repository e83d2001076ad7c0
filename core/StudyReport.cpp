#include "core/StudyReport.h"

#include "core/InputFields.h"
#include "core/base/Csv.h"
#include "core/base/NumberText.h"

namespace quorvane {

CaseEnd EndOf(RunStatus status) {
    switch (status) {
    case RunStatus::Finished:
        return CaseEnd::Finished;
    case RunStatus::Rejected:
        return CaseEnd::Rejected;
    case RunStatus::FileNotCreated:
    case RunStatus::OutputError:
        return CaseEnd::NotWritten;
    case RunStatus::ArithmeticFault:
    case RunStatus::NoConvergence:
    case RunStatus::OutsideModelRange:
        return CaseEnd::Fault;
    }
    return CaseEnd::Internal;
}

std::string_view StatusName(RunStatus status) {
    switch (status) {
    case RunStatus::Finished:
        return kFinishedStatus;
    case RunStatus::Rejected:
        return "rejected";
    case RunStatus::FileNotCreated:
        return "file-not-created";
    case RunStatus::OutputError:
        return "output-error";
    case RunStatus::ArithmeticFault:
        return "arithmetic-fault";
    case RunStatus::NoConvergence:
        return "no-convergence";
    case RunStatus::OutsideModelRange:
        return "outside-model-range";
    }
    return "internal-error";
}

namespace {

// Full precision: a pressure of 1e63 keeps all its digits (in exponent form) rather than
// being cut by a buffer.
constexpr int kAllDigits = 18;

std::string Shortest(const std::optional<double>& value) {
    return value ? FormatShortest(*value, '.') : "";
}

std::string InputCell(const CaseReport& report, const InputField& field) {
    const InputValue value = InputValueOf(report, field);
    if (const auto* real = std::get_if<double>(&value))
        return FormatShortest(*real, '.');
    if (const auto* count = std::get_if<std::int32_t>(&value))
        return FormatInteger(*count);
    if (const auto* text = std::get_if<std::string>(&value))
        return *text;
    return "";
}

} // namespace

InputValue InputValueOf(const CaseReport& report, const InputField& field) {
    if (!IsSummaryInputColumn(field) || (report.material && IsBuiltInMaterialField(field.field)))
        return {}; // the case's own material replaces the built-in law's fields
    const std::string& text = report.texts[static_cast<std::size_t>(field.field)];
    switch (field.kind) {
    case FieldKind::Real:
        if (const auto value = ParseReal(text, report.decimalSeparator))
            return *value;
        break;
    case FieldKind::Count:
        if (const auto value = ParseCount(text))
            return *value;
        break;
    case FieldKind::Text:
        break;
    }
    return text;
}

std::string NotesLine(const RunNotes& notes) {
    std::string text;
    for (const RunNote& note : notes)
        text += (text.empty() ? "" : "; ") + note.text;
    return text;
}

std::string SummaryHeader() {
    std::string line;
    for (const std::string& name : SummaryColumnNames()) {
        if (!line.empty())
            line += ',';
        line += CsvField(name);
    }
    return line + '\n';
}

std::string SummaryLine(const CaseReport& report) {
    std::string line = std::to_string(report.row) + ',' + CsvField(report.output) + ',' +
                       CsvField(report.statusName) + ',' + CsvField(report.message);
    for (const InputField& field : kInputFields)
        if (IsSummaryInputColumn(field))
            line += ',' + CsvField(InputCell(report, field));
    line += ',' + CsvField(report.material ? report.material->name : "");
    for (const DerivedQuantity& quantity : kDerivedQuantities)
        line += ',' + Shortest(report.results.*quantity.member);
    line += ',' + CsvField(NotesLine(report.notes));
    line += ',';
    if (report.milliseconds)
        line += FormatFixed(*report.milliseconds, kAllDigits, 3, '.');
    return line + '\n';
}

std::string FormatSummary(const std::vector<CaseReport>& reports) {
    std::string text = SummaryHeader();
    for (const CaseReport& report : reports)
        text += SummaryLine(report);
    return text;
}

} // namespace quorvane
