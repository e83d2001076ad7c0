#include "core/StudySummary.h"

#include "core/InputFields.h"
#include "core/SummaryColumns.h"
#include "core/base/ParseNumber.h"
#include "core/base/TextEdges.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unordered_set>

namespace quorvane {

namespace {

// A million cases of a few hundred bytes each, with room: anything larger is not a summary
// the batch tool wrote.
constexpr std::uintmax_t kLargestPlausibleSummary = std::uintmax_t(1) << 30;

// Fewer draws than this do not tell a random study from a short list of cases.
constexpr std::size_t kFewestDraws = 10;

// The leading column names joined as the header line begins.
std::string LeadingHeader() {
    std::string header;
    for (std::string_view name : kSummaryLeadingColumns) {
        if (!header.empty())
            header += ',';
        header += name;
    }
    return header;
}

StudyColumnRole RoleOf(std::size_t index, std::string_view name) {
    if (index < kSummaryLeadingColumns.size())
        return StudyColumnRole::Leading;
    if (name == kSummaryMaterialColumn || FieldFromOptionName(name))
        return StudyColumnRole::Input;
    return StudyColumnRole::Result;
}

// Sorted values, all different, on the steps of a sweep: every gap a whole number of the
// smallest (a sweep seen without some of its cases is still one).
bool OnEvenSteps(const std::vector<double>& sorted) {
    const double range = sorted.back() - sorted.front();
    double step = range;
    for (std::size_t i = 1; i < sorted.size(); ++i)
        step = std::min(step, sorted[i] - sorted[i - 1]);
    // Steps too fine to tell from rounding say nothing.
    if (!(step > 1e-6 * range))
        return false;
    for (std::size_t i = 1; i < sorted.size(); ++i) {
        const double gap = sorted[i] - sorted[i - 1];
        if (std::abs(gap - std::round(gap / step) * step) > 1e-9 * range)
            return false;
    }
    return true;
}

} // namespace

SummaryWidthError::SummaryWidthError(int line, std::size_t fields, std::size_t columns)
    : std::runtime_error("line " + std::to_string(line) + ": " + std::to_string(fields) +
                         " fields where the header names " + std::to_string(columns)),
      line_(line), fields_(fields), columns_(columns) {}

std::optional<std::size_t> SummaryRowNumber(std::string_view cell) {
    const std::optional<std::size_t> row = ParseInteger<std::size_t>(cell);
    if (!row || *row == 0)
        return std::nullopt;
    return row;
}

SummaryReader::SummaryReader(std::string_view text) : text_(std::in_place, text) {}

SummaryReader::SummaryReader(std::istream& in, std::size_t longestRecord)
    : in_(&in), longestRecord_(longestRecord) {}

std::optional<CsvRecord> SummaryReader::NextRecord() {
    if (text_)
        return text_->Next();
    CsvRecord record;
    if (!ReadCsvRecord(*in_, record, line_, longestRecord_))
        return std::nullopt;
    return record;
}

std::optional<std::vector<std::string>> SummaryReader::ReadHeader() {
    std::optional<CsvRecord> header = NextRecord();
    if (!header)
        return std::nullopt;
    columns_ = header->fields.size();
    const auto status =
        std::find(header->fields.begin(), header->fields.end(), kSummaryStatusColumn);
    if (status != header->fields.end())
        status_ = static_cast<std::size_t>(status - header->fields.begin());
    return std::move(header->fields);
}

std::optional<SummaryRecord> SummaryReader::Next() {
    std::optional<CsvRecord> record = NextRecord();
    if (!record)
        return std::nullopt;
    if (record->fields.size() != columns_)
        throw SummaryWidthError(record->line, record->fields.size(), columns_);
    SummaryRecord line;
    line.line = record->line;
    line.fields = std::move(record->fields);
    line.finished = status_ && line.fields[*status_] == kFinishedStatus;
    return line;
}

bool HasSummaryLeadingColumns(const std::vector<std::string>& header) {
    if (header.size() < kSummaryLeadingColumns.size())
        return false;
    return std::equal(kSummaryLeadingColumns.begin(), kSummaryLeadingColumns.end(), header.begin());
}

std::optional<double> SummaryNumber(std::string_view cell) {
    return ParseDouble(cell, {.plusSign = true, .finiteOnly = true, .plainOnly = true});
}

bool LooksLikeStudyHead(std::string_view head) {
    head = WithoutByteOrderMark(head);
    const std::string leading = LeadingHeader();
    if (head.substr(0, leading.size()) != leading)
        return false;
    // The column name ends there: a comma to the next, or the line's end.
    const std::string_view rest = head.substr(leading.size());
    return rest.empty() || rest.front() == ',' || rest.front() == '\r' || rest.front() == '\n';
}

StudySummary StudySummary::Parse(std::string_view text) {
    // A last line without its line end is still being written.
    const std::size_t lastEnd = text.rfind('\n');
    text = lastEnd == std::string_view::npos ? std::string_view() : text.substr(0, lastEnd + 1);

    StudySummary summary;
    std::vector<bool> finished; // of each case
    try {
        SummaryReader reader(text);
        const std::optional<std::vector<std::string>> header = reader.ReadHeader();
        if (!header || !HasSummaryLeadingColumns(*header))
            throw StudyReadError("This is not a study summary: its first line does not begin "
                                 "with the columns " +
                                 LeadingHeader() + ".");
        for (std::size_t i = 0; i < header->size(); ++i)
            summary.columns_.push_back({(*header)[i], RoleOf(i, (*header)[i])});
        summary.status_ = *summary.column(kSummaryStatusColumn);
        while (std::optional<SummaryRecord> line = reader.Next()) {
            SummaryCase c;
            c.line = line->line;
            c.cells.reserve(line->fields.size());
            for (const std::string& field : line->fields)
                c.cells.push_back(TextOfCsvField(field));
            summary.cases_.push_back(std::move(c));
            finished.push_back(line->finished);
        }
    } catch (const SummaryWidthError& error) {
        throw StudyReadError("Line " + std::to_string(error.line()) + " holds " +
                             std::to_string(error.fields()) + " fields where the header names " +
                             std::to_string(error.columns()) + " columns.");
    } catch (const CsvError& error) {
        throw StudyReadError(std::string("The summary cannot be read: ") + error.what() + ".");
    }
    for (std::size_t i = 0; i < summary.cases_.size(); ++i)
        if (finished[i])
            summary.finished_.push_back(&summary.cases_[i]);
    return summary;
}

StudySummary StudySummary::Read(const std::string& nativePath) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::file_status status = fs::status(nativePath, ec);
    if (ec || !fs::exists(status))
        throw StudyReadError("The file cannot be opened: it does not exist.");
    if (!fs::is_regular_file(status))
        throw StudyReadError("The file cannot be opened: it is not a regular file.");
    const std::uintmax_t size = fs::file_size(nativePath, ec);
    if (!ec && size > kLargestPlausibleSummary)
        throw StudyReadError("This is not a study summary: it is far too large for one.");
    std::ifstream in(nativePath, std::ios::binary);
    if (!in)
        throw StudyReadError(std::string("The file cannot be opened: ") + std::strerror(errno) +
                             ".");
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (in.bad())
        throw StudyReadError("The file cannot be read to its end.");
    return Parse(bytes.view());
}

std::optional<std::size_t> StudySummary::column(std::string_view name) const {
    for (std::size_t i = 0; i < columns_.size(); ++i)
        if (columns_[i].name == name)
            return i;
    return std::nullopt;
}

std::vector<std::size_t> StudySummary::columnsOf(StudyColumnRole role) const {
    std::vector<std::size_t> found;
    for (std::size_t i = 0; i < columns_.size(); ++i)
        if (columns_[i].role == role)
            found.push_back(i);
    return found;
}

std::vector<LeftOutCount> StudySummary::leftOut() const {
    std::vector<LeftOutCount> counts;
    for (const SummaryCase& c : cases_) {
        const std::string& status = c.cells[status_];
        if (status == kFinishedStatus)
            continue;
        auto it = std::find_if(counts.begin(), counts.end(),
                               [&](const LeftOutCount& n) { return n.status == status; });
        if (it == counts.end())
            counts.push_back({status, 1});
        else
            ++it->count;
    }
    return counts;
}

std::optional<double> StudySummary::number(const SummaryCase& c, std::size_t column) const {
    return SummaryNumber(c.cells[column]);
}

bool StudySummary::isNumeric(std::size_t column) const {
    bool any = false;
    for (const SummaryCase* c : finished_) {
        const std::string& cell = c->cells[column];
        if (cell.empty())
            continue;
        if (!number(*c, column))
            return false;
        any = true;
    }
    return any;
}

std::vector<std::string> StudySummary::distinctValues(std::size_t column) const {
    // A hundred thousand cases drawn at random have as many values: each looked up once.
    std::unordered_set<std::string_view> seen;
    std::vector<std::string> values;
    for (const SummaryCase* c : finished_)
        if (seen.insert(c->cells[column]).second)
            values.push_back(c->cells[column]);
    if (!isNumeric(column))
        return values;
    // Numbers by value, one text for each value; an empty cell last.
    std::vector<std::pair<double, std::string>> numbers;
    bool empty = false;
    for (std::string& text : values) {
        if (const std::optional<double> v = SummaryNumber(text))
            numbers.emplace_back(*v, std::move(text));
        else
            empty = true;
    }
    std::stable_sort(numbers.begin(), numbers.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    numbers.erase(std::unique(numbers.begin(), numbers.end(),
                              [](const auto& a, const auto& b) { return a.first == b.first; }),
                  numbers.end());
    values.clear();
    for (auto& [number, text] : numbers)
        values.push_back(std::move(text));
    if (empty)
        values.emplace_back();
    return values;
}

std::size_t StudySummary::distinctCount(std::size_t column, std::size_t enough) const {
    std::unordered_set<std::string_view> seen;
    for (const SummaryCase* c : finished_)
        if (seen.insert(c->cells[column]).second && seen.size() >= enough)
            break;
    return seen.size();
}

bool StudySummary::looksLikeMonteCarlo() const {
    if (cases_.size() < kFewestDraws)
        return false;
    for (std::size_t column : columnsOf(StudyColumnRole::Input)) {
        // Every case's value, failed cases included.
        std::vector<double> values;
        for (const SummaryCase& c : cases_)
            if (const auto v = number(c, column))
                values.push_back(*v);
        if (values.size() != cases_.size())
            continue;
        std::sort(values.begin(), values.end());
        if (std::adjacent_find(values.begin(), values.end()) != values.end())
            continue; // a value repeats: a grid, or an input held
        if (!OnEvenSteps(values))
            return true;
    }
    return false;
}

} // namespace quorvane
