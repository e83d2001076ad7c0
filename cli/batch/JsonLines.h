#pragma once
// JSON Lines: one object per line, each line written whole and flushed as soon as it is
// complete, so that a reader following the output sees every finished case and never half a
// line. The lines go to a file, created before any case runs, or to a stream (stdout).

#include "cli/batch/CaseJson.h"
#include "core/base/OutputFile.h"

#include <iosfwd>
#include <optional>
#include <string>

namespace quorvane::batch {

class JsonLines {
public:
    explicit JsonLines(OutputFile file) : file_(std::move(file)) {}
    explicit JsonLines(std::ostream& stream) : stream_(&stream) {}

    // Writes `object` on one line. Texts that are not UTF-8 (a file name in another encoding)
    // have their stray bytes replaced by U+FFFD, so that every line parses. Throws
    // OutputError when the line cannot be written.
    void Write(const Json& object);

    // Closes the file; throws OutputError when the close reports a failed write.
    void Close();

private:
    std::optional<OutputFile> file_;
    std::ostream* stream_ = nullptr;
};

// The one line of `object`, ending with a line end.
std::string JsonLine(const Json& object);

} // namespace quorvane::batch
