#include "cli/CasesFile.h"

#include "cli/BatchOptions.h"
#include "cli/Csv.h"

#include <algorithm>
#include <fstream>
#include <optional>
#include <sstream>

namespace quorvane::batch {

namespace {

std::string LineText(int line) {
    return "line " + std::to_string(line);
}

std::string Trimmed(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return std::string(text);
}

} // namespace

std::vector<StudyCase> CasesFromCsv(std::string_view text, const FieldTexts& base) {
    std::vector<CsvRecord> records;
    try {
        records = ParseCsv(text);
    } catch (const CsvError& error) {
        throw CasesError(error.what());
    }
    if (records.empty())
        throw CasesError("the cases file is empty");

    const CsvRecord& header = records.front();
    std::vector<Field> columns;
    for (const std::string& cell : header.fields) {
        const std::string name = Trimmed(cell);
        if (name.empty())
            throw CasesError(LineText(header.line) + ": a column has no name");
        const std::optional<Field> field = FieldFromOptionName(name);
        if (!field)
            throw CasesError(LineText(header.line) + ": unknown column \"" + name + "\"");
        if (std::find(columns.begin(), columns.end(), *field) != columns.end())
            throw CasesError(LineText(header.line) + ": column \"" + name + "\" appears twice");
        columns.push_back(*field);
    }

    std::vector<StudyCase> cases;
    for (std::size_t r = 1; r < records.size(); ++r) {
        const CsvRecord& record = records[r];
        if (record.fields.size() != columns.size())
            throw CasesError(LineText(record.line) + ": " + std::to_string(record.fields.size()) +
                             " fields where the header names " + std::to_string(columns.size()));
        StudyCase study{static_cast<int>(r), base};
        for (std::size_t c = 0; c < columns.size(); ++c)
            study.texts[static_cast<std::size_t>(columns[c])] = record.fields[c];
        cases.push_back(std::move(study));
    }
    if (cases.empty())
        throw CasesError("the cases file holds a header but no cases");
    return cases;
}

std::vector<StudyCase> ReadCasesFile(const std::string& path, const FieldTexts& base) {
    std::ifstream file(path, std::ios::binary);
    if (!file)
        throw CasesError("cannot read the cases file " + path);
    std::ostringstream contents;
    contents << file.rdbuf();
    if (file.bad())
        throw CasesError("cannot read the cases file " + path);
    try {
        return CasesFromCsv(contents.str(), base);
    } catch (const CasesError& error) {
        throw CasesError(path + ": " + error.what());
    }
}

} // namespace quorvane::batch
