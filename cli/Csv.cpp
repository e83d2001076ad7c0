#include "cli/Csv.h"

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
                throw CsvError(LineText(opened) + ": quoted field is not closed");
            if (i < n && text[i] != ',' && text[i] != '\r' && text[i] != '\n')
                throw CsvError(LineText(line) + ": unexpected character after a closing quote");
        } else {
            while (i < n && text[i] != ',' && text[i] != '\r' && text[i] != '\n') {
                if (text[i] == '"')
                    throw CsvError(LineText(line) +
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

std::string CsvField(std::string_view text) {
    if (text.find_first_of(",\"\r\n") == std::string_view::npos)
        return std::string(text);
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    return quoted + '"';
}

} // namespace quorvane::batch
