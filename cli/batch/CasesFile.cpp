#include "cli/batch/CasesFile.h"

#include "cli/common/InputFile.h"
#include "core/InputFields.h"
#include "core/base/Csv.h"
#include "core/base/TextEdges.h"

#include <algorithm>
#include <optional>

namespace quorvane::batch {

namespace {

std::string LineText(int line) {
    return "line " + std::to_string(line);
}

} // namespace

CasesTable::CasesTable(std::string text, CaseTemplate base)
    : text_(std::move(text)), base_(std::move(base)) {
    try {
        CsvReader reader(text_);
        const std::optional<CsvRecord> header = reader.Next();
        if (!header)
            throw CasesError("the cases file is empty");
        for (const std::string& cell : header->fields) {
            const std::string name(TrimBlanks(cell));
            if (name.empty())
                throw CasesError(LineText(header->line) + ": a column has no name");
            const std::optional<Field> field = FieldFromOptionName(name);
            if (!field)
                throw CasesError(LineText(header->line) + ": unknown column \"" + name + "\"");
            if (std::find(columns_.begin(), columns_.end(), *field) != columns_.end())
                throw CasesError(LineText(header->line) + ": column \"" + name +
                                 "\" appears twice");
            columns_.push_back(*field);
        }
        for (;;) {
            const std::size_t start = reader.offset();
            const std::optional<CsvRecord> record = reader.Next();
            if (!record)
                break;
            if (record->fields.size() != columns_.size())
                throw CasesError(
                    LineText(record->line) + ": " + std::to_string(record->fields.size()) +
                    " fields where the header names " + std::to_string(columns_.size()));
            if (starts_.size() == kMaxCases)
                throw CasesError("more than " + std::to_string(kMaxCases) +
                                 " cases; split the study into several files");
            starts_.push_back(start);
        }
    } catch (const CsvError& error) {
        throw CasesError(error.what());
    }
    if (starts_.empty())
        throw CasesError("the cases file holds a header but no cases");
}

StudyCase CasesTable::at(std::size_t index) const {
    // Line 0: the record is not at the start of the file, and its line is not needed.
    CsvReader reader(std::string_view(text_).substr(starts_.at(index)), 0);
    const std::optional<CsvRecord> record = reader.Next();
    StudyCase study = base_.Make(static_cast<int>(index) + 1);
    // The record was checked whole when the table was made.
    for (std::size_t c = 0; c < columns_.size(); ++c)
        study.texts[static_cast<std::size_t>(columns_[c])] = record->fields.at(c);
    return study;
}

CasesTable ReadCasesFile(const std::string& path, CaseTemplate base) {
    std::string text;
    try {
        text = cli::ReadInputFile(path, kMaxCasesFileBytes, "the cases file");
    } catch (const cli::InputFileError& error) {
        throw CasesError(error.what());
    }
    try {
        return CasesTable(std::move(text), std::move(base));
    } catch (const CasesError& error) {
        throw CasesError(path + ": " + error.what());
    }
}

} // namespace quorvane::batch
