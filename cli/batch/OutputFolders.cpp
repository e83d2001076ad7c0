#include "cli/batch/OutputFolders.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <set>
#include <system_error>

#include <sys/stat.h>

namespace quorvane::batch {

namespace {

namespace fs = std::filesystem;

// The folders already looked at: a study's files mostly share one.
class Folders {
public:
    explicit Folders(bool create) : create_(create) {}

    // A message when the folder of `file` is missing or no folder; `who` says whose file it
    // is ("the summary file").
    std::optional<std::string> Prepare(const std::string& file, const std::string& who) {
        const fs::path folder = fs::path(file).parent_path();
        if (folder.empty() || !seen_.insert(folder.string()).second)
            return std::nullopt;
        const std::string named = "the folder " + folder.string() + " of " + who + " " + file;
        struct stat info {};
        if (::stat(folder.c_str(), &info) == 0) {
            if (S_ISDIR(info.st_mode))
                return std::nullopt;
            return named + " is not a folder";
        }
        if (errno == ENOTDIR)
            return named + " is not a folder";
        if (errno != ENOENT) // the case's own run says what stands in the way
            return std::nullopt;
        if (!create_)
            return named + " does not exist; create it, or give --create-folders";
        std::error_code error;
        fs::create_directories(folder, error);
        if (error)
            return "cannot create " + named + ": " + error.message();
        return std::nullopt;
    }

private:
    bool create_;
    std::set<std::string> seen_;
};

} // namespace

std::optional<std::string> PrepareOutputFolders(const CaseSource& cases,
                                                const std::vector<StudyFile>& others, bool create) {
    Folders folders(create);
    for (const StudyFile& file : others)
        if (auto refusal = folders.Prepare(file.path, file.role))
            return refusal;
    for (std::size_t k = 0; k < cases.size(); ++k) {
        const StudyCase study = cases.at(k);
        const std::string& output = study.texts[static_cast<std::size_t>(Field::SaveFileName)];
        if (output.empty())
            continue;
        if (auto refusal =
                folders.Prepare(output, "row " + std::to_string(study.row) + "'s result file"))
            return refusal;
    }
    return std::nullopt;
}

} // namespace quorvane::batch
