#pragma once
// A study's summary CSV, read back for charts: a header of column names, then one line per
// case. The leading columns (row, output, status, message) are known; an input column is one
// named like a batch option ("flow-rate") or the material column; every other column is taken
// for a result ("inlet_pressure_kgf_cm2", "run_time_ms", ...), so that results added to the
// batch tool are offered without a change here. Only cases whose status is "finished" are
// charted; the others are counted.

#include <cstddef>
#include <cstdint>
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
struct StudyCase {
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

    const std::vector<StudyCase>& cases() const { return cases_; }
    // The cases whose status is "finished", in the file's order.
    const std::vector<const StudyCase*>& finished() const { return finished_; }
    // The cases left out, counted by status in the order each status first appears.
    std::vector<LeftOutCount> leftOut() const;

    // The number a case holds in `column`: none when the cell is empty or not a plain number.
    std::optional<double> number(const StudyCase& c, std::size_t column) const;
    const std::string& text(const StudyCase& c, std::size_t column) const {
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
    std::vector<StudyCase> cases_;
    std::vector<const StudyCase*> finished_;
    std::size_t status_ = 0;
};

// True when `head`, the first bytes of a file, begin with a summary's leading column names.
bool LooksLikeStudyHead(std::string_view head);

// The number a summary cell holds: a plain decimal number ("-18.58", "1e-07"), else none.
std::optional<double> SummaryNumber(std::string_view cell);

} // namespace quorvane
