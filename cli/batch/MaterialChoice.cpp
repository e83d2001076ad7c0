#include "cli/batch/MaterialChoice.h"

#include "cli/batch/CaseJson.h"
#include "cli/common/MaterialListing.h"
#include "core/base/OutputFile.h"
#include "core/material/MaterialFile.h"

#include <algorithm>
#include <ostream>

#include <sys/stat.h>

namespace quorvane::batch {

std::filesystem::path FindMaterialFile(const std::string& choice,
                                       const std::vector<std::filesystem::path>& folders) {
    if (choice.empty())
        throw MaterialChoiceError("--material needs a material name or file");
    std::filesystem::path path = choice;
    if (LooksLikeLibraryName(choice)) {
        const auto found = FindLibraryMaterial(choice, folders);
        struct stat info {};
        const bool exists = ::stat(choice.c_str(), &info) == 0;
        if (!found && !(exists && S_ISREG(info.st_mode)))
            throw MaterialChoiceError(
                "no material \"" + choice + "\" in the library (--list-materials shows them) " +
                (exists ? "and no material file: " + choice + ": " + NotRegularReason(info.st_mode)
                        : std::string("and no such file")));
        if (found)
            path = *found;
    }
    return path;
}

MaterialData ReadChosenMaterial(const std::filesystem::path& file) {
    try {
        return ReadMaterialFile(file);
    } catch (const MaterialFileError& error) {
        throw MaterialChoiceError(error.what());
    }
}

void ListMaterials(const std::vector<std::filesystem::path>& folders, std::ostream& out,
                   std::ostream& err) {
    cli::ListMaterials(folders, "quorvane-batch", out, err);
}

void ListMaterialsJson(const std::vector<LibraryEntry>& library, JsonLines& json,
                       std::ostream& err) {
    for (const LibraryEntry& entry : library) {
        if (!entry.material) {
            err << "quorvane-batch: skipping " << entry.problem << "\n";
            continue;
        }
        Json object = {{"id", entry.id}, {"file", entry.path.string()}};
        object.update(MaterialJson(&*entry.material));
        json.Write(object);
    }
    json.Close();
}

} // namespace quorvane::batch
