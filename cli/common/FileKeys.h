#pragma once
// What identifies a file, so that two names of one file are found whatever their spelling:
// by device and inode where the file exists (hard links, symbolic links and "./a" against "a"),
// by the absolute path with links resolved where it does not yet.

#include <map>
#include <string>

namespace quorvane::cli {

// Keys of files, with the directories already resolved kept: the files of a study mostly lie
// in one directory, which then need not be resolved a million times.
class FileKeys {
public:
    // "inode DEV:INO" for a file that exists, "path /abs/olute" otherwise.
    std::string operator()(const std::string& name);

private:
    std::string CreatedPath(const std::string& name);
    std::map<std::string, std::string> directories_;
};

// The key of one file (see FileKeys).
std::string FileKey(const std::string& path);

// The name a write to `name` reaches: `name` with its symbolic links followed, as far as they
// lead (a dangling link to the file it would create). The folders on the way are not resolved.
std::string LinkTarget(const std::string& name);

// A name that may reach the same file as another name: a symbolic link, or one of several
// hard links.
bool IsLinked(const std::string& path);

} // namespace quorvane::cli
