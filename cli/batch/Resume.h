#pragma once
// Resuming a study: a case whose result file a previous run finished, with the very inputs
// the case would run with, need not run again.

#include "core/StudyCase.h"
#include "core/StudyReport.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace quorvane::batch {

// What a study's earlier summary says of its finished cases: each such line's fields by row.
// Read before the summary is written again, so that a resumed study can tell a case it
// finished from one whose inputs the result file's head merely rounds to the same text.
class EarlierSummary {
public:
    // The finished lines of the summary at `path`; none when there is no such file, it cannot
    // be read, or its columns are not the ones this tool writes.
    static EarlierSummary Read(const std::string& path);

    // The fields of row `row` when the earlier study finished it.
    const std::vector<std::string>* Finished(int row) const;
    std::size_t size() const { return rows_.size(); }

private:
    std::map<int, std::vector<std::string>> rows_;
};

// The report of `study` read back when its result file is finished (it reads whole as a
// result file) and begins with exactly the head the case would write, and when that file is
// known to hold this case: the earlier summary's line of the row names the same output,
// inputs and material, or else every number of the head reads back as the case's own. The
// head rounds (a slit opening of 0.324 is echoed 0.32, as 0.32 is), so without the summary a
// case whose inputs it rounds runs again. Nothing when the case must run: no such file, a
// head-only or cut file, other inputs, or inputs the case would reject. The results are the
// summary line's, or else those the file keeps, as rounded there.
std::optional<CaseReport> FinishedEarlier(const StudyCase& study, char decimalSeparator,
                                          const EarlierSummary* earlier = nullptr);

// FinishedEarlier as a study's hook (StudyOptions::finishedEarlier); `earlier` must outlive it.
std::function<std::optional<CaseReport>(const StudyCase&)>
ResumeFrom(char decimalSeparator, const EarlierSummary* earlier = nullptr);

} // namespace quorvane::batch
