#pragma once
// A study's summary CSV read back (core/SummaryColumns.h names its columns): a header of
// column names, then one line per case. SummaryReader reads it a line at a time, for a study
// resumed and shards merged; StudySummary reads it whole, for the charts of a study window.
//
// The leading columns (row, output, status, message) are known; an input column is one named
// like a batch option ("flow-rate") or the material column; every other column is taken for a
// result ("inlet_pressure_kgf_cm2", "run_time_ms", ...), so that results added to the batch
// tool are offered without a change here. Only cases whose status is "finished" are charted;
// the others are counted.

#include "core/base/Csv.h"

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quorvane {

// The text cannot be read as a study summary; the message says why, in words for a user.
class StudyReadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A summary line whose fields are not one per column of the header. The message says so
// ("line 7: 12 fields where the header names 40").
class SummaryWidthError : public std::runtime_error {
public:
    SummaryWidthError(int line, std::size_t fields, std::size_t columns);
    int line() const { return line_; }
    std::size_t fields() const { return fields_; }
    std::size_t columns() const { return columns_; }

private:
    int line_;
    std::size_t fields_;
    std::size_t columns_;
};

// One line of a summary after the header.
struct SummaryRecord {
    int line = 0;                    // where its record starts in the file (1-based)
    std::vector<std::string> fields; // one per column, as written
    bool finished = false;           // its status is "finished"
};

// The row a line's row cell holds: a whole number from 1 ("7"), else none.
std::optional<std::size_t> SummaryRowNumber(std::string_view cell);

// Reads a summary a line at a time: the header first, then the lines below it.
class SummaryReader {
public:
    // Over the text of a whole summary.
    explicit SummaryReader(std::string_view text);
    // Over a stream, a record at a time, each at most `longestRecord` bytes, so that a summary
    // of any length is read in little memory; the stream must outlive the reader.
    SummaryReader(std::istream& in, std::size_t longestRecord);

    // The header's column names; nothing for an empty summary. Call it once, first. Throws
    // CsvError.
    std::optional<std::vector<std::string>> ReadHeader();
    // The next line, or nothing at the end. Throws CsvError for a line that cannot be split
    // (the reading ends there), and SummaryWidthError for one whose fields are not one per
    // column (the reading may go on with the next).
    std::optional<SummaryRecord> Next();

private:
    std::optional<CsvRecord> NextRecord();

    std::optional<CsvReader> text_;
    std::istream* in_ = nullptr;
    std::size_t longestRecord_ = 0;
    int line_ = 1;
    std::size_t columns_ = 0;
    std::optional<std::size_t> status_;
};

// True when a header begins with the leading columns, in their order.
bool HasSummaryLeadingColumns(const std::vector<std::string>& header);

enum class StudyColumnRole {
    Leading, // row, output, status, message
    Input,   // an input option or the material
    Result,  // anything else
};

struct StudyColumn {
    std::string name;
    StudyColumnRole role = StudyColumnRole::Result;
};

// One line of the summary.
struct SummaryCase {
    int line = 0;                   // where its record starts in the file (1-based)
    std::vector<std::string> cells; // one per column, the texts as written (apostrophe of a
                                    // formula-like text taken off)
};

// How many cases of one status the charts leave out.
struct LeftOutCount {
    std::string status;
    int count = 0;
};

// Move-only: the finished cases are kept as pointers into the cases, which a move keeps in
// place and a copy would not.
class StudySummary {
public:
    StudySummary() = default;
    StudySummary(StudySummary&&) = default;
    StudySummary& operator=(StudySummary&&) = default;
    StudySummary(const StudySummary&) = delete;
    StudySummary& operator=(const StudySummary&) = delete;

    // Reads the text of a summary. A last line without its line end is still being written
    // and is left for the next reading. Throws StudyReadError.
    static StudySummary Parse(std::string_view text);
    // Reads the file at `nativePath`. Throws StudyReadError.
    static StudySummary Read(const std::string& nativePath);

    const std::vector<StudyColumn>& columns() const { return columns_; }
    // The index of the column called `name`, if there is one.
    std::optional<std::size_t> column(std::string_view name) const;
    std::vector<std::size_t> columnsOf(StudyColumnRole role) const;

    const std::vector<SummaryCase>& cases() const { return cases_; }
    // The cases whose status is "finished", in the file's order.
    const std::vector<const SummaryCase*>& finished() const { return finished_; }
    // The cases left out, counted by status in the order each status first appears.
    std::vector<LeftOutCount> leftOut() const;

    // The number a case holds in `column`: none when the cell is empty or not a plain number.
    std::optional<double> number(const SummaryCase& c, std::size_t column) const;
    const std::string& text(const SummaryCase& c, std::size_t column) const {
        return c.cells[column];
    }

    // True when every finished case's cell in `column` is a number or empty, and one at least
    // is a number.
    bool isNumeric(std::size_t column) const;
    // The different texts of `column` among the finished cases: in increasing order of their
    // numbers for a numeric column, in order of appearance otherwise.
    std::vector<std::string> distinctValues(std::size_t column) const;

    // How many different texts `column` holds among the finished cases, counted up to
    // `enough` (a study of a hundred thousand draws need not count them all to offer a
    // column for grouping).
    std::size_t distinctCount(std::size_t column, std::size_t enough = SIZE_MAX) const;

    // True when the inputs look drawn at random rather than set on a grid: an input that
    // differs in every case (ten at least) and whose values are not on the even steps of a
    // sweep. Such a study is read from histograms of its results first.
    bool looksLikeMonteCarlo() const;

private:
    std::vector<StudyColumn> columns_;
    std::vector<SummaryCase> cases_;
    std::vector<const SummaryCase*> finished_;
    std::size_t status_ = 0;
};

// True when `head`, the first bytes of a file, begin with a summary's leading column names.
bool LooksLikeStudyHead(std::string_view head);

// The number a summary cell holds: a plain decimal number ("-18.58", "1e-07"), else none.
std::optional<double> SummaryNumber(std::string_view cell);

} // namespace quorvane
