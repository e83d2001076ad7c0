#include "cli/batch/LineFiles.h"

#include "cli/batch/Batch.h"
#include "core/base/Errors.h"

#include <ostream>

namespace quorvane::batch {

std::optional<OutputFile> CreateLineFile(const std::string& path, const std::string& header,
                                         std::string& reason) {
    std::optional<OutputFile> file = OutputFile::Create(path, reason);
    try {
        if (file && !header.empty())
            file->Write(header);
    } catch (const OutputError& error) {
        file.reset();
        reason = error.what();
    }
    return file;
}

std::optional<JsonLines> OpenJsonLines(const BatchRequest& request, std::ostream& out,
                                       std::ostream& err) {
    if (request.jsonToStdout())
        return JsonLines(out);
    std::string reason;
    std::optional<OutputFile> file = CreateLineFile(request.jsonFile, "", reason);
    if (!file) {
        err << kToolName << ": cannot write the JSON file " << request.jsonFile << ": " << reason
            << "\n";
        return std::nullopt;
    }
    return JsonLines(std::move(*file));
}

} // namespace quorvane::batch
