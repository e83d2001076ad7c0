#include "cli/batch/SummaryMerge.h"

#include "cli/common/FileKeys.h"
#include "cli/common/InputFile.h"
#include "core/SummaryColumns.h"
#include "core/base/Csv.h"
#include "core/base/Errors.h"
#include "core/base/OutputFile.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <queue>
#include <string_view>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace quorvane::batch {

namespace {

// A summary line is a few hundred bytes; a longer record is no summary.
constexpr std::size_t kLongestRecord = 1024u * 1024u;

[[noreturn]] void Reject(const std::string& message) {
    throw MergeError(MergeError::Kind::Rejected, message);
}

struct Part {
    std::string path;
    std::ifstream in;
    int line = 1;
    CsvRecord record;
    std::size_t row = 0; // of `record`, 0 once the part is used up

    // Reads the next record, or marks the part used up; throws MergeError.
    bool Next() {
        try {
            if (!ReadCsvRecord(in, record, line, kLongestRecord))
                return false;
        } catch (const CsvError& error) {
            Reject(path + ": " + error.what());
        }
        return true;
    }
};

std::size_t RowOf(const Part& part, std::size_t columns) {
    const CsvRecord& record = part.record;
    if (record.fields.size() != columns)
        Reject(part.path + ": line " + std::to_string(record.line) + ": " +
               std::to_string(record.fields.size()) + " fields where the header names " +
               std::to_string(columns));
    const std::string& text = record.fields.front();
    std::size_t row = 0;
    const auto parsed = std::from_chars(text.data(), text.data() + text.size(), row);
    if (text.empty() || parsed.ec != std::errc{} || parsed.ptr != text.data() + text.size() ||
        row == 0)
        Reject(part.path + ": line " + std::to_string(record.line) + ": the row \"" + text +
               "\" is not a number from 1");
    return row;
}

std::string LineOf(const CsvRecord& record) {
    std::string line;
    for (std::size_t i = 0; i < record.fields.size(); ++i) {
        if (i > 0)
            line += ',';
        line += CsvField(record.fields[i]);
    }
    return line + '\n';
}

// A new empty file beside `out`, named after it, readable as a file the user creates is: the
// merged rows go there and take the place of `out` only once they are all written, so that a
// merge refused halfway leaves an earlier `out` as it was.
std::string NewFileBeside(const std::string& out) {
    std::vector<char> name(out.begin(), out.end());
    for (const char c : std::string_view(".merging-XXXXXX"))
        name.push_back(c);
    name.push_back('\0');
    const int fd = ::mkstemp(name.data());
    if (fd < 0)
        return {};
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
    ::close(fd);
    return name.data();
}

} // namespace

std::size_t MergeSummaries(const std::string& out, const std::vector<std::string>& partPaths) {
    if (partPaths.empty())
        Reject("no summaries to merge");
    const std::string outKey = cli::FileKey(out);
    std::vector<std::unique_ptr<Part>> parts;
    for (const std::string& path : partPaths) {
        if (cli::FileKey(path) == outKey)
            Reject("the merged summary " + out + " is the part " + path);
        try {
            cli::RequireRegularFile(path, "the summary");
        } catch (const cli::InputFileError& error) {
            Reject(error.what());
        }
        auto part = std::make_unique<Part>();
        part->path = path;
        part->in.open(path, std::ios::binary);
        if (!part->in)
            Reject("cannot read the summary " + path);
        parts.push_back(std::move(part));
    }

    // Every part begins with the same header, whose first column is the row.
    CsvRecord header;
    for (const auto& part : parts) {
        if (!part->Next())
            Reject(part->path + ": the summary is empty");
        if (part == parts.front())
            header = part->record;
        else if (part->record.fields != header.fields)
            Reject(part->path + ": its columns differ from those of " + parts.front()->path);
    }
    if (header.fields.empty() || header.fields.front() != kSummaryRowColumn)
        Reject(parts.front()->path + ": the first column is not \"row\"");
    const std::size_t columns = header.fields.size();

    const std::string partial = NewFileBeside(out);
    if (partial.empty())
        throw MergeError(MergeError::Kind::NotWritten,
                         "cannot write " + out + ": its folder takes no new file");
    std::string reason;
    std::optional<OutputFile> file = OutputFile::Create(partial, reason);
    if (!file) {
        std::remove(partial.c_str());
        throw MergeError(MergeError::Kind::NotWritten, "cannot write " + out + ": " + reason);
    }
    try {
        // The part holding the lowest row comes first.
        const auto later = [](const Part* a, const Part* b) { return a->row > b->row; };
        std::priority_queue<Part*, std::vector<Part*>, decltype(later)> queue(later);
        for (const auto& part : parts)
            if (part->Next()) {
                part->row = RowOf(*part, columns);
                queue.push(part.get());
            }
        std::string buffer = LineOf(header);
        std::size_t expected = 1;
        while (!queue.empty()) {
            Part* part = queue.top();
            queue.pop();
            if (part->row < expected)
                Reject("row " + std::to_string(part->row) + " is in more than one part (" +
                       part->path + " among them)");
            if (part->row > expected) // a later row of some part may be the missing one
                Reject((part->row > expected + 1
                            ? "rows " + std::to_string(expected) + " to " +
                                  std::to_string(part->row - 1) + " are in no part"
                            : "row " + std::to_string(expected) + " is in no part") +
                       ", or a part is not in row order");
            buffer += LineOf(part->record);
            ++expected;
            if (part->Next()) {
                const std::size_t row = RowOf(*part, columns);
                if (row <= part->row)
                    Reject(part->path + ": line " + std::to_string(part->record.line) + ": row " +
                           std::to_string(row) + " after row " + std::to_string(part->row));
                part->row = row;
                queue.push(part);
            }
            if (buffer.size() >= 65536) {
                file->Write(buffer);
                buffer.clear();
            }
        }
        file->Write(buffer);
        file->Close();
        if (std::rename(partial.c_str(), out.c_str()) != 0)
            throw OutputError(out + ": " + std::strerror(errno));
        return expected - 1;
    } catch (const OutputError& error) {
        file.reset();
        std::remove(partial.c_str());
        throw MergeError(MergeError::Kind::NotWritten, error.what());
    } catch (const MergeError&) {
        file.reset();
        std::remove(partial.c_str());
        throw;
    }
}

} // namespace quorvane::batch
