#include "cli/batch/FileClash.h"

#include "cli/common/FileKeys.h"

#include <map>

namespace quorvane::batch {

namespace {

std::string RowText(int row) {
    return "row " + std::to_string(row);
}

const std::string& OutputOf(const StudyCase& study) {
    return study.texts[static_cast<std::size_t>(Field::SaveFileName)];
}

} // namespace

std::optional<std::string> FindFileClash(const CaseSource& cases,
                                         const std::vector<StudyFile>& written,
                                         const std::vector<StudyFile>& read) {
    // The few files besides the results, and who names each.
    cli::FileKeys keys;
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
            remember = cli::IsLinked(OutputOf(cases.at(k)));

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
