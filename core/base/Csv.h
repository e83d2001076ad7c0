#pragma once
// CSV text as cases files and summaries use it: records of comma-separated fields, a field
// in double quotes holding commas, line ends and doubled quotes.

#include "core/base/ParseNumber.h" // IsPlainNumber, which tells a number from a formula

#include <cstddef>
#include <iosfwd>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace quorvane {

// A CSV text that cannot be split; the message starts with the line ("line 3: ...").
class CsvError : public std::runtime_error {
public:
    CsvError(int line, const std::string& reason)
        : std::runtime_error("line " + std::to_string(line) + ": " + reason), line_(line),
          reason_(reason) {}
    int line() const { return line_; }
    // The message without its line.
    const std::string& reason() const { return reason_; }

private:
    int line_;
    std::string reason_;
};

// One record of a CSV text and the line on which it starts (1-based).
struct CsvRecord {
    int line = 0;
    std::vector<std::string> fields;
};

// Reads the records of a CSV text one at a time, so that a large file can be scanned once and
// its records taken again later from where they start. Fields are separated by commas, a
// field in double quotes may hold commas, line ends and doubled quotes; lines end with LF or
// CR LF; empty lines are skipped; a leading UTF-8 byte-order mark is ignored.
class CsvReader {
public:
    // `firstLine` is the line number of the text's first byte, for a text taken from the
    // middle of a file; only a text starting on line 1 may open with the byte-order mark.
    // `separator` parts the fields: a comma, or a semicolon or tab as some exports use.
    explicit CsvReader(std::string_view text, int firstLine = 1, char separator = ',');

    // The next record, or nothing at the end of the text. Throws CsvError naming the line of
    // an unterminated quoted field or a stray quote.
    std::optional<CsvRecord> Next();

    // Offset in the text where the record Next() returns next begins (after empty lines).
    std::size_t offset();
    // Line of that offset.
    int line();

private:
    void SkipEmptyLines();
    bool TakeLineEnd();

    std::string_view text_;
    std::size_t i_ = 0;
    int line_ = 1;
    char separator_ = ',';
};

// Every record of a CSV text; throws CsvError.
std::vector<CsvRecord> ParseCsv(std::string_view text);

// Reads the next record from a stream, however many lines its quoted fields span. False at
// the end of the stream. Throws CsvError for a malformed record or one longer than
// `maxBytes`, so that a file without line ends cannot fill the memory.
bool ReadCsvRecord(std::istream& in, CsvRecord& record, int& line, std::size_t maxBytes);

// `text` as one CSV field. A text that a spreadsheet would take for a formula (starting with
// "=", "+", "-", "@", a tab or a carriage return, and not a plain number such as -18.58)
// gets a leading apostrophe, so that it shows as text and never runs. The field is quoted
// when it holds a comma, a quote or a line end, or starts with an apostrophe (so that writing
// a field read back from a summary gives the same bytes).
std::string CsvField(std::string_view text);

// The text of a field read from a CSV that CsvField wrote: the apostrophe put before a
// formula-like text taken off again ("'=1" gives "=1"); any other field as it is ("'kept").
std::string TextOfCsvField(std::string_view field);

} // namespace quorvane
