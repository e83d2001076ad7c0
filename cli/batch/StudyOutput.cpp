#include "cli/batch/StudyOutput.h"

#include "core/base/Errors.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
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
        err_ << "\r" << ProgressLine() << std::flush;
}

std::string StudyOutput::ProgressLine() const {
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
    const double rate = seconds > 0 ? static_cast<double>(done_) / seconds : 0.0;
    const double percent =
        total_ > 0 ? 100.0 * static_cast<double>(done_) / static_cast<double>(total_) : 100.0;
    char line[160];
    std::snprintf(line, sizeof line, "%zu of %zu cases (%.0f %%), %.1f cases/s", done_, total_,
                  std::floor(percent), rate);
    std::string text = line;
    if (rate > 0 && done_ < total_) {
        const double left = static_cast<double>(total_ - done_) / rate;
        std::snprintf(line, sizeof line, left >= 60 ? ", %.0f min %02.0f s left" : ", %.0f s left",
                      left >= 60 ? std::floor(left / 60) : std::ceil(left),
                      std::fmod(std::ceil(left), 60));
        text += line;
    }
    const std::size_t failures = rejected_ + failed_;
    if (failures > 0)
        text += ", " + std::to_string(failures) + (failures == 1 ? " failure" : " failures");
    return text;
}

std::string StudyOutput::Tally() const {
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
    char wall[32];
    std::snprintf(wall, sizeof wall, "%.1f s", seconds);
    return std::to_string(done_) + (done_ == 1 ? " case: " : " cases: ") +
           std::to_string(finished_) + " finished, " + std::to_string(rejected_) + " rejected, " +
           std::to_string(failed_) + " failed, " + std::to_string(interrupted_) +
           " interrupted in " + wall + "\n";
}

void StudyOutput::Show(const CaseReport& report) {
    if (report.progress != CaseProgress::Ran)
        return;
    if (report.end == CaseEnd::Finished) {
        if (!hideFinished_)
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
    worst_ = std::max(worst_, ExitStatusOf(report));
    if (report.progress == CaseProgress::NotRun)
        ++interrupted_;
    else if (report.end == CaseEnd::Finished)
        ++finished_;
    else if (report.status == RunStatus::Rejected)
        ++rejected_;
    else
        ++failed_;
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
    if (tally_)
        err_ << Tally() << std::flush;
}

} // namespace quorvane::batch
