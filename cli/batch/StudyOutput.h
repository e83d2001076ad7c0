#pragma once
// How the batch tool reports each case as the study hands it on, in case order: its line (on
// stdout, or on stderr when the JSON goes to stdout) or its message on stderr, its summary
// line, its JSON line, the progress line and the statistics of an uncertainty study.

#include "cli/batch/CaseEnding.h"
#include "cli/batch/CaseJson.h"
#include "cli/batch/JsonLines.h"
#include "core/StudyReport.h"
#include "core/StudyStatistics.h"
#include "core/base/OutputFile.h"

#include <chrono>
#include <cstddef>
#include <iosfwd>
#include <optional>
#include <string>

namespace quorvane::batch {

class StudyOutput {
public:
    // `text` takes the lines of finished cases, `err` the messages of the others; a study's
    // messages name the row and the file.
    StudyOutput(std::ostream& text, std::ostream& err, bool study, std::size_t total)
        : text_(text), err_(err), study_(study), total_(total) {}

    // A progress line on the terminal `err` is: done of total, percent, cases per second,
    // time left and failures so far, redrawn as each case ends.
    void ShowProgress() {
        progress_ = true;
        started_ = std::chrono::steady_clock::now();
    }
    // The lines of finished cases are not printed (the progress line and the tally stand for
    // them on a terminal; --quiet asks for errors only).
    void HideFinishedLines() { hideFinished_ = true; }
    // EndProgress tells the tally on `err`.
    void ShowTally() { tally_ = true; }
    void WriteSummaryTo(OutputFile& summary) { summary_ = &summary; }
    // Ends each summary line with the study's fingerprint, as a shard's summary does.
    void MarkSummaryLines(std::string fingerprint) { fingerprint_ = std::move(fingerprint); }
    void WriteJsonTo(JsonLines& json) { json_ = &json; }
    void GatherStatistics() { statistics_.emplace(); }

    // Everything for one report of a study: Show, Record and the progress line.
    void operator()(const CaseReport& report);

    // The line of a case that ran and finished, or the message of one that ran and failed.
    void Show(const CaseReport& report);

    // The report in the statistics, the summary and the JSON, whose object gets the members
    // of `extra` (an object) besides its own; and in the worst exit status. A file that
    // cannot be written is noted (summaryError, jsonError) and written no more.
    void Record(const CaseReport& report, const Json& extra = Json::object());

    // Clears the progress line, and tells the tally when asked to.
    void EndProgress();

    // "N cases: F finished, R rejected, X failed, I interrupted in T s", with a line end.
    std::string Tally() const;
    int worst() const { return worst_; }
    const std::optional<ResultStatistics>& statistics() const { return statistics_; }
    const std::string& summaryError() const { return summaryError_; }
    const std::string& jsonError() const { return jsonError_; }

private:
    std::string ProgressLine() const;

    std::ostream& text_;
    std::ostream& err_;
    bool study_;
    std::size_t total_;
    bool progress_ = false;
    OutputFile* summary_ = nullptr;
    std::string summaryError_;
    std::string fingerprint_;
    JsonLines* json_ = nullptr;
    std::string jsonError_;
    std::optional<ResultStatistics> statistics_;
    bool hideFinished_ = false;
    bool tally_ = false;
    std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();
    std::size_t done_ = 0;
    std::size_t finished_ = 0, rejected_ = 0, failed_ = 0, interrupted_ = 0;
    int worst_ = cli::kExitFinished;
};

} // namespace quorvane::batch
