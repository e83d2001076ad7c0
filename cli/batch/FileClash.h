#pragma once
// Whether two files a study names are one file: two cases writing the same result file, a
// case writing the summary, or any written file being the cases file. Files are compared as
// files, not names: by device and inode where the file exists (so hard links, symbolic links
// and "./a" against "a" are found), by the absolute path with links resolved where it does not.

#include "core/CaseSource.h"

#include <optional>
#include <string>
#include <vector>

namespace quorvane::batch {

// A file the study reads or writes besides the result files, named for messages
// ("the summary file").
struct StudyFile {
    std::string role;
    std::string path;
};

// A message naming the first two of the study's files that are one file, if any: a case's
// result file against another case's, against a written file or a read file, or a written
// file against another or against a read file. Cases with an empty result file name are
// rejected before they touch a file and are passed over.
std::optional<std::string> FindFileClash(const CaseSource& cases,
                                         const std::vector<StudyFile>& written,
                                         const std::vector<StudyFile>& read);

} // namespace quorvane::batch
