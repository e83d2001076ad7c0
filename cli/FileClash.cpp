#include "cli/FileClash.h"

#include "core/OutputFile.h"

#include <filesystem>
#include <map>
#include <sys/stat.h>

namespace quorvane::batch {

namespace {

namespace fs = std::filesystem;

// A name that may reach the same file as another name: a symbolic link, or one of several
// hard links.
bool IsLinked(const std::string& path) {
    struct stat info {};
    if (path.find('\0') != std::string::npos || ::lstat(path.c_str(), &info) != 0)
        return false;
    return S_ISLNK(info.st_mode) || info.st_nlink > 1;
}

// Keys of files, with the directories already resolved kept: the cases of a study mostly
// write into one directory, which then need not be resolved a million times.
class FileKeys {
public:
    std::string operator()(const std::string& name) {
        if (const auto identity = IdentifyFile(name))
            return "inode " + std::to_string(identity->device) + ":" +
                   std::to_string(identity->inode);
        return "path " + CreatedPath(name);
    }

private:
    // The absolute path a name will create: links of the existing part resolved, dangling
    // symbolic links followed to where they point.
    std::string CreatedPath(const std::string& name) {
        std::error_code error;
        fs::path path = fs::absolute(fs::path(name), error);
        if (error)
            return name;
        constexpr int kMostLinks = 40; // as the kernel allows before ELOOP
        for (int hop = 0; hop < kMostLinks; ++hop) {
            if (!fs::is_symlink(fs::symlink_status(path, error)))
                break;
            const fs::path target = fs::read_symlink(path, error);
            if (error)
                break;
            path = target.is_absolute() ? target : path.parent_path() / target;
        }
        const fs::path leaf = path.filename();
        if (leaf.empty() || leaf == "." || leaf == "..")
            return Resolved(path);
        const std::string parent = path.parent_path().string();
        auto known = directories_.find(parent);
        if (known == directories_.end())
            known = directories_.emplace(parent, Resolved(parent)).first;
        return (fs::path(known->second) / leaf).string();
    }

    static std::string Resolved(const fs::path& path) {
        std::error_code error;
        fs::path canonical = fs::weakly_canonical(path, error);
        return (error ? path.lexically_normal() : canonical).string();
    }

    std::map<std::string, std::string> directories_;
};

std::string RowText(int row) {
    return "row " + std::to_string(row);
}

const std::string& OutputOf(const StudyCase& study) {
    return study.texts[static_cast<std::size_t>(Field::SaveFileName)];
}

} // namespace

std::string FileKey(const std::string& path) {
    return FileKeys()(path);
}

std::optional<std::string> FindFileClash(const CaseSource& cases,
                                         const std::vector<StudyFile>& written,
                                         const std::vector<StudyFile>& read) {
    // The few files besides the results, and who names each.
    FileKeys keys;
    std::map<std::string, const StudyFile*> others;
    for (const StudyFile& file : read) // one file read twice harms nothing
        others.emplace(keys(file.path), &file);
    for (const StudyFile& file : written) {
        const auto [at, inserted] = others.emplace(keys(file.path), &file);
        if (!inserted)
            return file.role + " " + file.path + " is " + at->second->role + " " + at->second->path;
    }

    // Numbered names differ from each other by construction; only a name that is a link can
    // reach another case's file, and only then must every case be remembered.
    bool remember = !cases.namesAreNumbered();
    if (!remember)
        for (std::size_t k = 0; k < cases.size() && !remember; ++k)
            remember = IsLinked(OutputOf(cases.at(k)));

    std::map<std::string, int> rows; // result file -> the first row writing it
    for (std::size_t k = 0; k < cases.size(); ++k) {
        const StudyCase study = cases.at(k);
        const std::string& output = OutputOf(study);
        if (output.empty())
            continue;
        const std::string key = keys(output);
        if (const auto other = others.find(key); other != others.end())
            return (cases.size() == 1 ? "the result file " + output + " is "
                                      : RowText(study.row) + " writes its result to ") +
                   other->second->role + " " + other->second->path;
        if (!remember)
            continue;
        const auto [at, inserted] = rows.emplace(key, study.row);
        if (!inserted)
            return "rows " + std::to_string(at->second) + " and " + std::to_string(study.row) +
                   " both write the result file " + output;
    }
    return std::nullopt;
}

} // namespace quorvane::batch
