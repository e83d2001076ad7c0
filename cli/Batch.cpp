#include "cli/Batch.h"

#include "cli/BatchOptions.h"
#include "cli/CasesFile.h"
#include "cli/FileClash.h"
#include "cli/MaterialChoice.h"
#include "cli/MonteCarlo.h"
#include "cli/Shard.h"
#include "cli/Study.h"
#include "cli/StudyReport.h"
#include "cli/StudyStatistics.h"
#include "cli/SummaryMerge.h"
#include "cli/Sweep.h"
#include "core/Errors.h"
#include "core/OutputFile.h"
#include "core/material/MaterialInputs.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <ostream>

namespace quorvane::batch {

namespace {

constexpr const char* kToolName = "quorvane-batch";

int Merge(const std::vector<std::string>& files, std::ostream& out, std::ostream& err) {
    const std::vector<std::string> parts(files.begin() + 1, files.end());
    try {
        const std::size_t rows = MergeSummaries(files.front(), parts);
        out << files.front() << ": " << rows << " rows from " << parts.size() << " summaries\n";
        return kExitFinished;
    } catch (const MergeError& error) {
        err << kToolName << ": " << error.what() << "\n";
        return error.kind() == MergeError::Kind::NotWritten ? kExitNotWritten : kExitRejected;
    }
}

// The cases the command line asks for: a cases file, a sweep, draws, or the single case.
std::unique_ptr<CaseSource> StudyCases(const BatchRequest& request, CaseTemplate base,
                                       char decimalSeparator) {
    if (!request.casesFile.empty())
        return std::make_unique<CasesTable>(ReadCasesFile(request.casesFile, std::move(base)));
    if (!request.sweep.empty())
        return std::make_unique<Sweep>(request.sweep, std::move(base), decimalSeparator);
    if (!request.vary.empty()) {
        std::vector<Variation> variations;
        for (const std::string& text : request.vary)
            variations.push_back(ParseVariation(text, decimalSeparator));
        return std::make_unique<MonteCarloCases>(std::move(variations), request.samples,
                                                 request.seed, std::move(base), decimalSeparator);
    }
    return std::make_unique<CaseList>(std::vector<StudyCase>{base.Make(1)});
}

// Reports each case as the study hands it on, in case order: its line on stdout or stderr,
// its summary line, the progress line, the statistics of an uncertainty study.
class StudyOutput {
public:
    StudyOutput(std::ostream& out, std::ostream& err, bool study, std::size_t total)
        : out_(out), err_(err), study_(study), total_(total) {}

    void ShowProgress() { progress_ = true; }
    void WriteSummaryTo(OutputFile& summary) { summary_ = &summary; }
    void GatherStatistics() { statistics_.emplace(); }

    void operator()(const CaseReport& report) {
        worst_ = std::max(worst_, report.exitStatus);
        if (report.progress == CaseProgress::Ran) {
            if (report.exitStatus == kExitFinished)
                out_ << FinishedLine(report) << "\n" << std::flush;
            else if (study_)
                err_ << "row " << report.row << " (" << report.output << "): " << report.message
                     << "\n";
            else
                err_ << report.message << "\n";
        }
        if (statistics_ && report.progress != CaseProgress::NotRun)
            statistics_->Add(report);
        if (summary_ != nullptr && summaryError_.empty()) {
            try {
                summary_->Write(SummaryLine(report));
            } catch (const OutputError& error) {
                summaryError_ = error.what();
            }
        }
        ++done_;
        if (progress_)
            err_ << "\r" << done_ << " of " << total_ << " cases done" << std::flush;
    }

    void EndProgress() {
        if (progress_ && done_ > 0)
            err_ << "\r\033[K" << std::flush; // clears the progress line
    }
    int worst() const { return worst_; }
    const std::optional<ResultStatistics>& statistics() const { return statistics_; }
    const std::string& summaryError() const { return summaryError_; }

private:
    std::ostream& out_;
    std::ostream& err_;
    bool study_;
    std::size_t total_;
    bool progress_ = false;
    OutputFile* summary_ = nullptr;
    std::string summaryError_;
    std::optional<ResultStatistics> statistics_;
    std::size_t done_ = 0;
    int worst_ = kExitFinished;
};

} // namespace

int RunBatch(int argc, const char* const* argv, const BatchEnvironment& environment,
             std::ostream& out, std::ostream& err) {
    const ParsedCommandLine parsed =
        ParseCommandLine(argc, argv, environment.decimalSeparator, out, err);
    if (!parsed.request)
        return parsed.exitStatus;
    BatchRequest request = *parsed.request;
    if (!request.merge.empty())
        return Merge(request.merge, out, err);
    if (request.listMaterials) {
        ListMaterials(environment.materialFolders, out, err);
        return kExitFinished;
    }

    // Files the study reads, which none of its outputs may be.
    std::vector<StudyFile> read;
    std::shared_ptr<const MaterialSpec> material;
    if (!request.material.empty()) {
        try {
            read.push_back(
                {"the material file",
                 FindMaterialFile(request.material, environment.materialFolders).string()});
            const MaterialSpec chosen =
                ResolveMaterial(request.material, environment.materialFolders);
            if (auto own = ApplyMaterial(chosen, request.texts, environment.decimalSeparator,
                                         request.explicitFields))
                material = std::make_shared<const MaterialSpec>(std::move(*own));
        } catch (const MaterialChoiceError& error) {
            err << kToolName << ": " << error.what() << "\n";
            return kExitRejected;
        }
    }

    const bool study = request.isStudy();
    std::unique_ptr<CaseSource> whole;
    try {
        whole = StudyCases(request, CaseTemplate(request.texts, material),
                           environment.decimalSeparator);
    } catch (const CasesError& error) {
        err << kToolName << ": " << error.what() << "\n";
        return kExitRejected;
    }
    std::optional<ShardCases> shard;
    if (request.shard)
        shard.emplace(*whole, *request.shard);
    const CaseSource& cases = shard ? static_cast<const CaseSource&>(*shard) : *whole;

    // The whole study is checked, so that every shard refuses a study whose files clash.
    if (!request.casesFile.empty())
        read.push_back({"the cases file", request.casesFile});
    std::vector<StudyFile> written;
    if (!request.summaryFile.empty())
        written.push_back({"the summary file", request.summaryFile});
    if (const auto clash = FindFileClash(*whole, written, read)) {
        err << kToolName << ": " << *clash << "\n";
        return kExitRejected;
    }

    // The summary is created before any case runs, so that a study never runs for hours to
    // find that its summary cannot be kept; it is then written a line at a time.
    std::optional<OutputFile> summary;
    if (!request.summaryFile.empty()) {
        std::string reason;
        summary = OutputFile::Create(request.summaryFile, reason);
        try {
            if (summary)
                summary->Write(SummaryHeader());
        } catch (const OutputError& error) {
            summary.reset();
            reason = error.what();
        }
        if (!summary) {
            err << kToolName << ": cannot write the summary file " << request.summaryFile << ": "
                << reason << "\n";
            return kExitNotWritten;
        }
    }

    StudyOutput output(out, err, study, cases.size());
    if (study && environment.progressTerminal)
        output.ShowProgress();
    if (summary)
        output.WriteSummaryTo(*summary);
    if (!request.vary.empty())
        output.GatherStatistics();
    StudyOptions options;
    options.decimalSeparator = environment.decimalSeparator;
    options.jobs = request.jobs;
    options.resume = request.resume;
    options.stop = environment.stop;
    const StudyTally tally =
        RunStudy(cases, options, [&](const CaseReport& report) { output(report); });
    output.EndProgress();

    int status = output.worst();
    if (tally.workers < tally.plannedWorkers)
        err << kToolName << ": the system gave " << tally.workers << " of " << tally.plannedWorkers
            << " workers; the study ran on those\n";
    if (output.statistics()) {
        out << "Uncertainty study with seed " << request.seed << ": "
            << output.statistics()->Format() << std::flush;
    }
    if (tally.finishedEarlier > 0)
        err << kToolName << ": " << tally.finishedEarlier
            << (tally.finishedEarlier == 1 ? " case was" : " cases were")
            << " finished earlier and not run again\n";
    std::string summaryError = output.summaryError();
    if (summary) {
        try {
            summary->Close();
        } catch (const OutputError& error) {
            if (summaryError.empty())
                summaryError = error.what();
        }
    }
    if (!summaryError.empty()) {
        err << kToolName << ": the summary file is incomplete: " << summaryError << "\n";
        status = std::max(status, kExitNotWritten);
    }
    if (tally.stopSignal != 0) {
        err << kToolName << ": interrupted; " << tally.notRun
            << (tally.notRun == 1 ? " case was" : " cases were") << " not run"
            << (summary ? " (marked \"interrupted\" in the summary)" : "") << "\n";
        status = kExitSignalBase + tally.stopSignal;
    }
    return status;
}

} // namespace quorvane::batch
