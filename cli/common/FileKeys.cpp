#include "cli/common/FileKeys.h"

#include "core/base/OutputFile.h"

#include <filesystem>
#include <sys/stat.h>

namespace quorvane::cli {

namespace {

namespace fs = std::filesystem;

std::string Resolved(const fs::path& path) {
    std::error_code error;
    fs::path canonical = fs::weakly_canonical(path, error);
    return (error ? path.lexically_normal() : canonical).string();
}

} // namespace

std::string LinkTarget(const std::string& name) {
    std::error_code error;
    fs::path path(name);
    constexpr int kMostLinks = 40; // as the kernel allows before ELOOP
    for (int hop = 0; hop < kMostLinks; ++hop) {
        if (!fs::is_symlink(fs::symlink_status(path, error)))
            break;
        const fs::path target = fs::read_symlink(path, error);
        if (error)
            break;
        path = target.is_absolute() ? target : path.parent_path() / target;
    }
    return path.string();
}

bool IsLinked(const std::string& path) {
    struct stat info {};
    if (path.find('\0') != std::string::npos || ::lstat(path.c_str(), &info) != 0)
        return false;
    return S_ISLNK(info.st_mode) || info.st_nlink > 1;
}

std::string FileKeys::operator()(const std::string& name) {
    if (const auto identity = IdentifyFile(name))
        return "inode " + std::to_string(identity->device) + ":" + std::to_string(identity->inode);
    return "path " + CreatedPath(name);
}

// The absolute path a name will create: links of the existing part resolved, dangling
// symbolic links followed to where they point.
std::string FileKeys::CreatedPath(const std::string& name) {
    std::error_code error;
    const fs::path path = fs::absolute(fs::path(LinkTarget(name)), error);
    if (error)
        return name;
    const fs::path leaf = path.filename();
    if (leaf.empty() || leaf == "." || leaf == "..")
        return Resolved(path);
    const std::string parent = path.parent_path().string();
    auto known = directories_.find(parent);
    if (known == directories_.end())
        known = directories_.emplace(parent, Resolved(parent)).first;
    return (fs::path(known->second) / leaf).string();
}

std::string FileKey(const std::string& path) {
    return FileKeys()(path);
}

} // namespace quorvane::cli
