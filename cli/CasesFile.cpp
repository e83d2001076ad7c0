#include "cli/CasesFile.h"

#include "cli/BatchOptions.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <limits>
#include <optional>
#include <sstream>

namespace quorvane::batch {

namespace {

std::string LineText(int line) {
    return "line " + std::to_string(line);
}

} // namespace

std::vector<CsvRecord> ParseCsv(std::string_view text) {
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark)
        text.remove_prefix(kByteOrderMark.size());

    std::vector<CsvRecord> records;
    CsvRecord record;
    std::string field;
    int line = 1;
    std::size_t i = 0;
    const std::size_t n = text.size();

    // Ends the line at text[i] (a CR, an LF or a CR LF); true when there was one.
    auto takeLineEnd = [&]() {
        if (i < n && text[i] == '\r') {
            ++i;
            if (i < n && text[i] == '\n')
                ++i;
            return true;
        }
        if (i < n && text[i] == '\n') {
            ++i;
            return true;
        }
        return false;
    };

    while (i < n) {
        // At the start of a record: an empty line is no record.
        if (record.fields.empty() && field.empty() && takeLineEnd()) {
            ++line;
            continue;
        }
        if (record.fields.empty())
            record.line = line;
        // One field.
        if (text[i] == '"') {
            const int opened = line;
            ++i;
            bool closed = false;
            while (i < n) {
                const char c = text[i++];
                if (c == '"') {
                    if (i < n && text[i] == '"') {
                        field += '"';
                        ++i;
                        continue;
                    }
                    closed = true;
                    break;
                }
                if (c == '\n')
                    ++line;
                field += c;
            }
            if (!closed)
                throw CasesError(LineText(opened) + ": quoted field is not closed");
            if (i < n && text[i] != ',' && text[i] != '\r' && text[i] != '\n')
                throw CasesError(LineText(line) + ": unexpected character after a closing quote");
        } else {
            while (i < n && text[i] != ',' && text[i] != '\r' && text[i] != '\n') {
                if (text[i] == '"')
                    throw CasesError(LineText(line) +
                                     ": a quote inside a field that does not start with one");
                field += text[i++];
            }
        }
        record.fields.push_back(std::move(field));
        field.clear();
        if (i < n && text[i] == ',') {
            ++i;
            if (i == n) // a comma at the very end leaves one empty field
                record.fields.emplace_back();
            continue;
        }
        // End of the record at a line end or the end of the text.
        if (takeLineEnd())
            ++line;
        records.push_back(std::move(record));
        record = CsvRecord{};
    }
    if (!record.fields.empty())
        records.push_back(std::move(record));
    return records;
}

namespace {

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
    const std::vector<CsvRecord> records = ParseCsv(text);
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

std::string NumberedFileName(const std::string& name, int number, int width) {
    std::string digits = std::to_string(number);
    if (static_cast<int>(digits.size()) < width)
        digits.insert(0, static_cast<std::size_t>(width) - digits.size(), '0');
    // The extension is the last dot of the final component, unless that component starts
    // with it (".hidden" has none).
    const std::size_t slash = name.find_last_of('/');
    const std::size_t start = slash == std::string::npos ? 0 : slash + 1;
    const std::size_t dot = name.find_last_of('.');
    const std::size_t cut = dot != std::string::npos && dot > start ? dot : name.size();
    return name.substr(0, cut) + "_" + digits + name.substr(cut);
}

namespace {

// The shortest text that reads back as `value`, with the decimal separator in place of ".".
std::string RealText(double value, char decimalSeparator) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    std::string text(buffer, result.ptr);
    std::replace(text.begin(), text.end(), '.', decimalSeparator);
    return text;
}

} // namespace

std::vector<StudyCase> SweepCases(std::string_view sweep, const FieldTexts& base,
                                  char decimalSeparator) {
    const std::string what = "--sweep " + std::string(sweep) + ": ";
    const std::size_t equals = sweep.find('=');
    if (equals == std::string_view::npos)
        throw CasesError(what + "expected NAME=START:STOP:COUNT");
    const std::string name(sweep.substr(0, equals));
    const std::optional<Field> field = FieldFromOptionName(name);
    if (!field)
        throw CasesError(what + "unknown option \"" + name + "\"");
    if (*field == Field::SaveFileName)
        throw CasesError(what + "the result file cannot be swept; it is numbered instead");

    const std::string_view range = sweep.substr(equals + 1);
    const std::size_t colon1 = range.find(':');
    const std::size_t colon2 =
        colon1 == std::string_view::npos ? colon1 : range.find(':', colon1 + 1);
    if (colon2 == std::string_view::npos || range.find(':', colon2 + 1) != std::string_view::npos)
        throw CasesError(what + "expected NAME=START:STOP:COUNT");
    const std::optional<double> start = ParseReal(range.substr(0, colon1), decimalSeparator);
    const std::optional<double> stop =
        ParseReal(range.substr(colon1 + 1, colon2 - colon1 - 1), decimalSeparator);
    if (!start || !stop)
        throw CasesError(what + "START and STOP must be numbers written with \"" +
                         std::string(1, decimalSeparator) + "\" as the decimal separator");
    const std::string_view countText = range.substr(colon2 + 1);
    int count = 0;
    const auto parsed =
        std::from_chars(countText.data(), countText.data() + countText.size(), count);
    constexpr int kMaxCases = 1'000'000;
    if (parsed.ec != std::errc{} || parsed.ptr != countText.data() + countText.size() ||
        count < 1 || count > kMaxCases)
        throw CasesError(what + "COUNT must be a whole number from 1 to " +
                         std::to_string(kMaxCases));

    const std::string& output = base[static_cast<std::size_t>(Field::SaveFileName)];
    const int width = std::max(3, static_cast<int>(std::to_string(count).size()));
    std::vector<StudyCase> cases;
    cases.reserve(static_cast<std::size_t>(count));
    for (int k = 0; k < count; ++k) {
        // The last case takes STOP exactly rather than a sum that may round past it.
        const double value = count == 1 || k == 0 ? *start
                             : k == count - 1     ? *stop
                                                  : *start + (*stop - *start) * k / (count - 1);
        StudyCase study{k + 1, base};
        std::string& text = study.texts[static_cast<std::size_t>(*field)];
        if (IsCountField(*field)) {
            // Out-of-range counts are left as texts the count conversion rejects.
            constexpr double kLimit = 1e18;
            text = std::to_string(std::llround(std::clamp(value, -kLimit, kLimit)));
        } else {
            text = RealText(value, decimalSeparator);
        }
        study.texts[static_cast<std::size_t>(Field::SaveFileName)] =
            NumberedFileName(output, k + 1, width);
        cases.push_back(std::move(study));
    }
    return cases;
}

} // namespace quorvane::batch
