#include "core/base/Csv.h"

#include "core/base/TextEdges.h"

#include <istream>

namespace quorvane {

namespace {

// What a spreadsheet would run: a text starting with "=", "+", "-", "@", a tab or a carriage
// return that is not a plain number.
bool LooksLikeFormula(std::string_view text) {
    return !text.empty() &&
           std::string_view("=+-@\t\r").find(text.front()) != std::string_view::npos &&
           !IsPlainNumber(text);
}

} // namespace

CsvReader::CsvReader(std::string_view text, int firstLine, char separator)
    : text_(text), line_(firstLine), separator_(separator) {
    if (firstLine == 1)
        i_ = text_.size() - WithoutByteOrderMark(text_).size();
}

bool CsvReader::TakeLineEnd() {
    const std::size_t n = text_.size();
    if (i_ < n && text_[i_] == '\r') {
        ++i_;
        if (i_ < n && text_[i_] == '\n')
            ++i_;
        ++line_;
        return true;
    }
    if (i_ < n && text_[i_] == '\n') {
        ++i_;
        ++line_;
        return true;
    }
    return false;
}

void CsvReader::SkipEmptyLines() {
    while (TakeLineEnd()) {
    }
}

std::size_t CsvReader::offset() {
    SkipEmptyLines();
    return i_;
}

int CsvReader::line() {
    SkipEmptyLines();
    return line_;
}

std::optional<CsvRecord> CsvReader::Next() {
    SkipEmptyLines();
    const std::size_t n = text_.size();
    if (i_ >= n)
        return std::nullopt;
    CsvRecord record;
    record.line = line_;
    std::string field;
    for (;;) {
        if (i_ < n && text_[i_] == '"') {
            const int opened = line_;
            ++i_;
            bool closed = false;
            while (i_ < n) {
                const char c = text_[i_++];
                if (c == '"') {
                    if (i_ < n && text_[i_] == '"') {
                        field += '"';
                        ++i_;
                        continue;
                    }
                    closed = true;
                    break;
                }
                if (c == '\n')
                    ++line_;
                field += c;
            }
            if (!closed)
                throw CsvError(opened, "quoted field is not closed");
            if (i_ < n && text_[i_] != separator_ && text_[i_] != '\r' && text_[i_] != '\n')
                throw CsvError(line_, "unexpected character after a closing quote");
        } else {
            while (i_ < n && text_[i_] != separator_ && text_[i_] != '\r' && text_[i_] != '\n') {
                if (text_[i_] == '"')
                    throw CsvError(line_, "a quote inside a field that does not start with one");
                field += text_[i_++];
            }
        }
        record.fields.push_back(std::move(field));
        field.clear();
        if (i_ < n && text_[i_] == separator_) {
            ++i_;
            continue; // a comma at the very end leaves one empty field
        }
        TakeLineEnd();
        return record;
    }
}

std::vector<CsvRecord> ParseCsv(std::string_view text) {
    std::vector<CsvRecord> records;
    CsvReader reader(text);
    while (auto record = reader.Next())
        records.push_back(std::move(*record));
    return records;
}

bool ReadCsvRecord(std::istream& in, CsvRecord& record, int& line, std::size_t maxBytes) {
    // A record ends at the first line end outside quotes: where the quotes seen so far pair
    // up, doubled quotes included.
    std::string text;
    bool insideQuotes = false;
    for (;;) {
        const int c = in.get();
        if (c == std::char_traits<char>::eof())
            break;
        text += static_cast<char>(c);
        if (c == '"')
            insideQuotes = !insideQuotes;
        else if (c == '\n' && !insideQuotes) {
            if (text.find_first_not_of("\r\n") != std::string::npos)
                break;
            // An empty line is no record.
            text.clear();
            ++line;
        }
        if (text.size() > maxBytes)
            throw CsvError(line, "a record longer than " + std::to_string(maxBytes) + " bytes");
    }
    if (in.bad())
        throw CsvError(line, "the file cannot be read to its end");
    CsvReader reader(text, line);
    std::optional<CsvRecord> next = reader.Next();
    if (!next)
        return false;
    // Lines ended by a lone carriage return would hide further records in this one.
    if (reader.Next())
        throw CsvError(next->line, "lines must end with LF or CR LF");
    record = std::move(*next);
    line = reader.line();
    return true;
}

std::string CsvField(std::string_view text) {
    std::string cell;
    if (LooksLikeFormula(text))
        cell = "'";
    cell += text;
    if (cell.find_first_of(",\"\r\n") == std::string::npos && (cell.empty() || cell[0] != '\''))
        return cell;
    std::string quoted = "\"";
    for (const char c : cell) {
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    return quoted + '"';
}

std::string TextOfCsvField(std::string_view field) {
    if (!field.empty() && field.front() == '\'' && LooksLikeFormula(field.substr(1)))
        field.remove_prefix(1);
    return std::string(field);
}

} // namespace quorvane
