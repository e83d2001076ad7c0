#include "cli/batch/StudyOutput.h"

#include "core/base/Errors.h"

#include <algorithm>
#include <ostream>

namespace quorvane::batch {

void StudyOutput::operator()(const CaseReport& report) {
    // The progress line is cleared first, so that a case's line, on stderr or on stdout to the
    // same terminal, starts on a line of its own.
    if (progress_ && done_ > 0 && report.progress == CaseProgress::Ran)
        err_ << "\r\033[K" << std::flush;
    Show(report);
    Record(report);
    ++done_;
    if (progress_)
        err_ << "\r" << done_ << " of " << total_ << " cases done" << std::flush;
}

void StudyOutput::Show(const CaseReport& report) {
    if (report.progress != CaseProgress::Ran)
        return;
    if (report.exitStatus == cli::kExitFinished) {
        text_ << FinishedLine(report) << "\n" << std::flush;
        // What the user should know about a result that was written all the same.
        for (const RunNote& note : report.notes)
            err_ << report.output << ": note: " << note.text << "\n";
    } else if (study_)
        err_ << "row " << report.row << " (" << report.output << "): " << report.message << "\n";
    else
        err_ << report.message << "\n";
}

void StudyOutput::Record(const CaseReport& report, const Json& extra) {
    worst_ = std::max(worst_, report.exitStatus);
    if (statistics_ && report.progress != CaseProgress::NotRun)
        statistics_->Add(report);
    if (summary_ != nullptr && summaryError_.empty()) {
        try {
            std::string line = SummaryLine(report);
            if (!fingerprint_.empty())
                line.insert(line.size() - 1, "," + fingerprint_);
            summary_->Write(line);
        } catch (const OutputError& error) {
            summaryError_ = error.what();
        }
    }
    if (json_ != nullptr && jsonError_.empty()) {
        Json object = CaseJson(report);
        for (const auto& [key, value] : extra.items())
            object[key] = value;
        try {
            json_->Write(object);
        } catch (const OutputError& error) {
            jsonError_ = error.what();
        }
    }
}

void StudyOutput::EndProgress() {
    if (progress_ && done_ > 0)
        err_ << "\r\033[K" << std::flush; // clears the progress line
}

} // namespace quorvane::batch
