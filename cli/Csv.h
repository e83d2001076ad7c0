#pragma once
// CSV text as cases files and summaries use it: records of comma-separated fields, a field
// in double quotes holding commas, line ends and doubled quotes.

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace quorvane::batch {

// A CSV text that cannot be split; the message starts with the line ("line 3: ...").
class CsvError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One record of a CSV text and the line on which it starts (1-based).
struct CsvRecord {
    int line = 0;
    std::vector<std::string> fields;
};

// Splits a CSV text into records: fields separated by commas, a field in double quotes may
// hold commas, line ends and doubled quotes; lines end with LF or CR LF; empty lines are
// skipped; a leading UTF-8 byte-order mark is ignored. Throws CsvError naming the line of
// an unterminated quoted field or a stray quote.
std::vector<CsvRecord> ParseCsv(std::string_view text);

// `text` as one CSV field: as it is, or quoted when it holds a comma, a quote or a line end.
std::string CsvField(std::string_view text);

} // namespace quorvane::batch
