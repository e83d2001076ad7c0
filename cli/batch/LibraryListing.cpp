#include "cli/batch/LibraryListing.h"

#include "cli/batch/Batch.h"
#include "cli/batch/FileClash.h"
#include "cli/batch/LineFiles.h"
#include "cli/batch/MaterialChoice.h"
#include "cli/common/ExitStatus.h"
#include "core/CaseSource.h"
#include "core/base/Errors.h"

#include <ostream>

namespace quorvane::batch {

int RunListing(const BatchRequest& request, const std::vector<std::filesystem::path>& folders,
               std::ostream& out, std::ostream& err) {
    if (request.jsonFile.empty()) {
        ListMaterials(folders, out, err);
        return cli::kExitFinished;
    }
    const std::vector<LibraryEntry> library = ListLibrary(folders);
    if (!request.jsonToStdout()) {
        std::vector<StudyFile> materials;
        for (const LibraryEntry& entry : library)
            materials.push_back({"the material file", entry.path.string()});
        if (const auto clash =
                FindFileClash(CaseList({}), {{"the JSON file", request.jsonFile}}, materials)) {
            err << kToolName << ": " << *clash << "\n";
            return cli::kExitRejected;
        }
    }
    std::optional<JsonLines> json = OpenJsonLines(request, out, err);
    if (!json)
        return cli::kExitNotWritten;
    try {
        ListMaterialsJson(library, *json, err);
    } catch (const OutputError& error) {
        err << kToolName << ": " << error.what() << "\n";
        return cli::kExitNotWritten;
    }
    return cli::kExitFinished;
}

} // namespace quorvane::batch
