#include "cli/batch/SummaryMerge.h"

#include "cli/common/FileKeys.h"
#include "cli/common/InputFile.h"
#include "core/StudySummary.h"
#include "core/SummaryColumns.h"
#include "core/base/Csv.h"
#include "core/base/Errors.h"
#include "core/base/OutputFile.h"

#include <cerrno>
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
    explicit Part(std::string partPath) : path(std::move(partPath)), reader(in, kLongestRecord) {}

    std::string path;
    std::ifstream in;
    SummaryReader reader;
    SummaryRecord record;
    std::size_t row = 0; // of `record`, 0 once the part is used up
    bool marked = false; // its lines end with the study's fingerprint, a shard's summary
    std::string study;   // that fingerprint, once a line has given it

    // The part's header; throws MergeError.
    std::vector<std::string> Header() {
        std::optional<std::vector<std::string>> header;
        try {
            header = reader.ReadHeader();
        } catch (const CsvError& error) {
            Reject(path + ": " + error.what());
        }
        if (!header)
            Reject(path + ": the summary is empty");
        marked = !header->empty() && header->back() == kSummaryStudyColumn;
        if (marked)
            header->pop_back();
        return std::move(*header);
    }

    // Reads the next record and its row, or marks the part used up; throws MergeError.
    bool Next() {
        std::optional<SummaryRecord> next;
        try {
            next = reader.Next();
        } catch (const SummaryWidthError& error) {
            Reject(path + ": " + error.what());
        } catch (const CsvError& error) {
            Reject(path + ": " + error.what());
        }
        if (!next)
            return false;
        record = std::move(*next);
        if (marked) {
            if (!study.empty() && record.fields.back() != study)
                Reject(path + ": line " + std::to_string(record.line) +
                       ": a line of another study (its study fingerprint differs from the "
                       "part's)");
            study = std::move(record.fields.back());
            record.fields.pop_back();
        }
        const std::string& text = record.fields.front();
        const std::optional<std::size_t> number = SummaryRowNumber(text);
        if (!number)
            Reject(path + ": line " + std::to_string(record.line) + ": the row \"" + text +
                   "\" is not a number from 1");
        row = *number;
        return true;
    }
};

std::string LineOf(const std::vector<std::string>& fields) {
    std::string line;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0)
            line += ',';
        line += CsvField(fields[i]);
    }
    return line + '\n';
}

[[noreturn]] void NotWritten(const std::string& out, const std::string& reason) {
    throw MergeError(MergeError::Kind::NotWritten, "cannot write " + out + ": " + reason);
}

// The file the merged rows go to, found as every output of the tool is: through its symbolic
// links, and only a regular file or none. A FIFO, a device or a folder is refused, never
// replaced.
struct Target {
    std::string path;                  // the name given, its links followed
    std::optional<struct stat> before; // the file there, if there is one
};

Target TargetOf(const std::string& out) {
    if (out.empty())
        NotWritten(out, "the file name is empty");
    if (out.find('\0') != std::string::npos)
        NotWritten(out, "the file name holds a NUL byte");
    Target target{cli::LinkTarget(out), std::nullopt};
    struct stat info {};
    if (::stat(target.path.c_str(), &info) == 0) {
        if (!S_ISREG(info.st_mode))
            NotWritten(out, NotRegularReason(info.st_mode));
        target.before = info;
    } else if (errno != ENOENT)
        NotWritten(out, std::strerror(errno));
    return target;
}

// A new empty file beside the target, named after it: the merged rows go there and take the
// target's place only once they are all written, so that a merge refused halfway leaves an
// earlier file as it was. It is readable as the file it replaces was (its mode, and its owner
// where this process may give it), or as a file the user creates.
std::string NewFileBeside(const Target& target, std::string& reason) {
    std::vector<char> name(target.path.begin(), target.path.end());
    for (const char c : std::string_view(".merging-XXXXXX"))
        name.push_back(c);
    name.push_back('\0');
    const int fd = ::mkstemp(name.data());
    if (fd < 0) {
        reason = std::strerror(errno);
        return {};
    }
    if (target.before) {
        // Only root may give a file away; anyone else's merged file is theirs, as it would
        // be had they written it anew.
        if (::fchown(fd, target.before->st_uid, target.before->st_gid) != 0 &&
            ::fchown(fd, static_cast<uid_t>(-1), target.before->st_gid) != 0) {
            // neither owner nor group could be given: the file is the merging user's
        }
        ::fchmod(fd, target.before->st_mode & 07777);
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(fd, 0666 & ~mask);
    }
    ::close(fd);
    return name.data();
}

// Puts the complete merged rows in `partial` in the target's place. A file of several names
// is filled in place, so that every name sees the merged rows; another is replaced whole.
void PutInPlace(const std::string& partial, const Target& target) {
    if (!target.before || target.before->st_nlink <= 1) {
        if (std::rename(partial.c_str(), target.path.c_str()) != 0)
            throw OutputError(target.path + ": " + std::strerror(errno));
        return;
    }
    std::string reason;
    std::optional<OutputFile> file = OutputFile::Create(target.path, reason);
    if (!file)
        throw OutputError(target.path + ": " + reason);
    std::ifstream in(partial, std::ios::binary);
    std::vector<char> buffer(65536);
    while (in.read(buffer.data(), static_cast<std::streamsize>(buffer.size())) || in.gcount() > 0)
        file->Write(std::string_view(buffer.data(), static_cast<std::size_t>(in.gcount())));
    if (in.bad())
        throw OutputError("cannot read back " + partial);
    file->Close();
    std::remove(partial.c_str());
}

} // namespace

std::size_t MergeSummaries(const std::string& out, const std::vector<std::string>& partPaths) {
    if (partPaths.empty())
        Reject("no summaries to merge");
    const Target target = TargetOf(out);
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
        auto part = std::make_unique<Part>(path);
        part->in.open(path, std::ios::binary);
        if (!part->in)
            Reject("cannot read the summary " + path);
        parts.push_back(std::move(part));
    }

    // Every part begins with the same header, whose first column is the row.
    std::vector<std::string> header;
    for (const auto& part : parts) {
        std::vector<std::string> own = part->Header();
        if (part == parts.front())
            header = std::move(own);
        else if (own != header)
            Reject(part->path + ": its columns differ from those of " + parts.front()->path);
    }
    if (header.empty() || header.front() != kSummaryRowColumn)
        Reject(parts.front()->path + ": the first column is not \"row\"");

    std::string reason;
    const std::string partial = NewFileBeside(target, reason);
    if (partial.empty())
        NotWritten(out, reason);
    std::optional<OutputFile> file = OutputFile::Create(partial, reason);
    if (!file) {
        std::remove(partial.c_str());
        NotWritten(out, reason);
    }
    try {
        // The part holding the lowest row comes first.
        const auto later = [](const Part* a, const Part* b) { return a->row > b->row; };
        std::priority_queue<Part*, std::vector<Part*>, decltype(later)> queue(later);
        const Part* fingerprinted = nullptr; // the first part known to be of its study
        for (const auto& part : parts) {
            if (!part->Next())
                continue;
            queue.push(part.get());
            if (!part->marked)
                continue; // a summary of an older version, or of a study run whole
            if (fingerprinted && part->study != fingerprinted->study)
                Reject(part->path + " and " + fingerprinted->path +
                       " are parts of different studies (their cases differ: study " + part->study +
                       " and " + fingerprinted->study + ")");
            if (!fingerprinted)
                fingerprinted = part.get();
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
            buffer += LineOf(part->record.fields);
            ++expected;
            const std::size_t previous = part->row;
            if (part->Next()) {
                if (part->row <= previous)
                    Reject(part->path + ": line " + std::to_string(part->record.line) + ": row " +
                           std::to_string(part->row) + " after row " + std::to_string(previous));
                queue.push(part);
            }
            if (buffer.size() >= 65536) {
                file->Write(buffer);
                buffer.clear();
            }
        }
        file->Write(buffer);
        file->Close();
        PutInPlace(partial, target);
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
