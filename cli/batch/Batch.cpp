#include "cli/batch/Batch.h"

#include "cli/batch/BatchOptions.h"
#include "cli/batch/CasesFile.h"
#include "cli/batch/FileClash.h"
#include "cli/batch/GoalSeekCase.h"
#include "cli/batch/GridCheckCase.h"
#include "cli/batch/JsonLines.h"
#include "cli/batch/MaterialChoice.h"
#include "cli/batch/MonteCarlo.h"
#include "cli/batch/Resume.h"
#include "cli/batch/Shard.h"
#include "cli/batch/Study.h"
#include "cli/batch/StudyOutput.h"
#include "cli/batch/StudyReport.h"
#include "cli/batch/SummaryMerge.h"
#include "cli/batch/Sweep.h"
#include "core/MaterialInputs.h"
#include "core/base/Errors.h"
#include "core/base/NumberText.h"
#include "core/base/OutputFile.h"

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
        return cli::kExitFinished;
    } catch (const MergeError& error) {
        err << kToolName << ": " << error.what() << "\n";
        return error.kind() == MergeError::Kind::NotWritten ? cli::kExitNotWritten
                                                            : cli::kExitRejected;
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

// Creates a file the tool writes a line at a time, before any case runs, so that a study never
// runs for hours to find that its output cannot be kept; `header` is written at once.
std::optional<OutputFile> CreateLineFile(const std::string& path, const std::string& header,
                                         std::string& reason) {
    std::optional<OutputFile> file = OutputFile::Create(path, reason);
    try {
        if (file && !header.empty())
            file->Write(header);
    } catch (const OutputError& error) {
        file.reset();
        reason = error.what();
    }
    return file;
}

// The JSON lines of --json: stdout for "-", else the file, created now. Empty, with the
// reason told on `err`, when the file cannot be created.
std::optional<JsonLines> OpenJsonLines(const BatchRequest& request, std::ostream& out,
                                       std::ostream& err) {
    if (request.jsonToStdout())
        return JsonLines(out);
    std::string reason;
    std::optional<OutputFile> file = CreateLineFile(request.jsonFile, "", reason);
    if (!file) {
        err << kToolName << ": cannot write the JSON file " << request.jsonFile << ": " << reason
            << "\n";
        return std::nullopt;
    }
    return JsonLines(std::move(*file));
}

// A value given for one of the built-in law's five fields while another material is in force:
// the run would not use it, and a study varying it would repeat one case under other names.
std::optional<std::string> UnusedLawField(const BatchRequest& request, const CaseSource& cases,
                                          const MaterialData& material) {
    const auto unused = [&material](const std::string& what, Field field) {
        return what + ", but the material \"" + material.name +
               "\" does not use the built-in law's " + std::string(InputFieldOf(field).option) +
               ": its own coefficients are in its material file";
    };
    for (const Field field : request.explicitFields)
        if (IsBuiltInMaterialField(field))
            return unused("--" + std::string(InputFieldOf(field).option) + " is given", field);
    for (const Field field : cases.fieldsSet())
        if (IsBuiltInMaterialField(field))
            return unused("the study sets " + std::string(InputFieldOf(field).option), field);
    return std::nullopt;
}

// The progress of a goal seek on a terminal, and its cancellation by Ctrl+C or SIGTERM: the
// signal's number, kept for the exit status, is handed on to the search's token after each run,
// where the search looks at it.
ProgressReport SearchProgress(const BatchEnvironment& environment, CancelToken& cancel,
                              std::ostream& err) {
    return [&environment, &cancel, &err](const JobProgress& progress) {
        if (environment.progressTerminal)
            err << "\r\033[K" << progress.step << std::flush;
        if (environment.stop != nullptr && environment.stop->load() != 0)
            cancel.cancel();
    };
}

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
        if (request.jsonFile.empty()) {
            ListMaterials(environment.materialFolders, out, err);
            return cli::kExitFinished;
        }
        const std::vector<LibraryEntry> library = ListLibrary(environment.materialFolders);
        if (!request.jsonToStdout()) {
            std::vector<StudyFile> materials;
            for (const LibraryEntry& entry : library)
                materials.push_back({"the material file", entry.path.string()});
            if (const auto clash =
                    FindFileClash(CaseList({}), {{"the JSON file", request.jsonFile}}, materials)) {
                err << kToolName << ": " << *clash << "\n";
                return cli::kExitRejected;
            }
        }
        std::optional<JsonLines> json = OpenJsonLines(request, out, err);
        if (!json)
            return cli::kExitNotWritten;
        try {
            ListMaterialsJson(library, *json, err);
        } catch (const OutputError& error) {
            err << kToolName << ": " << error.what() << "\n";
            return cli::kExitNotWritten;
        }
        return cli::kExitFinished;
    }

    // Files the study reads, which none of its outputs may be.
    std::vector<StudyFile> read;
    std::shared_ptr<const MaterialData> material;
    if (!request.material.empty()) {
        try {
            const std::filesystem::path file =
                FindMaterialFile(request.material, environment.materialFolders);
            read.push_back({"the material file", file.string()});
            const MaterialData chosen = ReadChosenMaterial(file);
            if (auto own = ApplyMaterial(chosen, request.texts, environment.decimalSeparator,
                                         request.explicitFields))
                material = std::make_shared<const MaterialData>(std::move(*own));
        } catch (const MaterialChoiceError& error) {
            err << kToolName << ": " << error.what() << "\n";
            return cli::kExitRejected;
        }
    }

    const bool study = request.isStudy();
    std::unique_ptr<CaseSource> whole;
    try {
        whole = StudyCases(request, CaseTemplate(request.texts, material),
                           environment.decimalSeparator);
    } catch (const CasesError& error) {
        err << kToolName << ": " << error.what() << "\n";
        return cli::kExitRejected;
    }
    if (material)
        if (const auto unused = UnusedLawField(request, *whole, *material)) {
            err << kToolName << ": " << *unused << "\n";
            return cli::kExitRejected;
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
    if (!request.jsonFile.empty() && !request.jsonToStdout())
        written.push_back({"the JSON file", request.jsonFile});
    if (const auto clash = FindFileClash(*whole, written, read)) {
        err << kToolName << ": " << *clash << "\n";
        return cli::kExitRejected;
    }

    std::optional<OutputFile> summary;
    // What the summary says of the cases an earlier run finished, read before it is written
    // again.
    const EarlierSummary earlier = request.resume && !request.summaryFile.empty()
                                       ? EarlierSummary::Read(request.summaryFile)
                                       : EarlierSummary();
    if (!request.summaryFile.empty()) {
        std::string reason;
        summary = CreateLineFile(request.summaryFile, SummaryHeader(), reason);
        if (!summary) {
            err << kToolName << ": cannot write the summary file " << request.summaryFile << ": "
                << reason << "\n";
            return cli::kExitNotWritten;
        }
    }
    std::optional<JsonLines> json;
    if (!request.jsonFile.empty()) {
        json = OpenJsonLines(request, out, err);
        if (!json)
            return cli::kExitNotWritten;
    }

    // With the JSON on stdout, stdout holds nothing else.
    std::ostream& text = request.jsonToStdout() ? err : out;
    StudyOutput output(text, err, study, cases.size());
    if (study && environment.progressTerminal)
        output.ShowProgress();
    if (summary)
        output.WriteSummaryTo(*summary);
    if (json)
        output.WriteJsonTo(*json);
    if (!request.vary.empty())
        output.GatherStatistics();
    StudyTally tally;
    int answerStatus =
        cli::kExitFinished; // of the goal seek or the grid check beyond the case's own
    if (request.goalSeek) {
        CancelToken cancel;
        const GoalSeekCase solved =
            SolveCase(cases.at(0), *request.goalSeek, environment.decimalSeparator, &cancel,
                      SearchProgress(environment, cancel, err));
        if (environment.progressTerminal && !solved.steps.empty())
            err << "\r\033[K" << std::flush;
        if (solved.interrupted)
            ; // said below with the other interruptions
        else if (solved.failure)
            err << kToolName << ": " << solved.report.message << "\n";
        else
            output.Show(solved.report);
        text << GoalSeekLines(solved, *request.goalSeek) << std::flush;
        output.Record(solved.report, GoalSeekJson(solved, *request.goalSeek));
        if (solved.interrupted)
            tally.stopSignal = environment.stop ? environment.stop->load() : 0;
    } else if (request.gridCheck) {
        const GridCheckCase checked = CheckCaseGrid(cases.at(0), environment.decimalSeparator);
        output.Show(checked.report);
        text << GridCheckLines(checked) << std::flush;
        if (!checked.failure.empty()) {
            err << kToolName << ": the grid check failed: " << checked.failure << "\n";
            answerStatus = cli::kExitFault;
        }
        output.Record(checked.report, GridCheckJson(checked));
    } else {
        StudyOptions options;
        options.decimalSeparator = environment.decimalSeparator;
        options.jobs = request.jobs;
        options.resume = request.resume;
        options.earlier = &earlier;
        options.stop = environment.stop;
        tally = RunStudy(cases, options, [&](const CaseReport& report) { output(report); });
        output.EndProgress();
    }

    int status = std::max(output.worst(), answerStatus);
    if (tally.workers < tally.plannedWorkers)
        err << kToolName << ": the system gave " << tally.workers << " of " << tally.plannedWorkers
            << " workers; the study ran on those\n";
    if (output.statistics()) {
        text << "Uncertainty study with seed " << request.seed << ": "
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
        status = std::max(status, cli::kExitNotWritten);
    }
    std::string jsonError = output.jsonError();
    if (json) {
        try {
            json->Close();
        } catch (const OutputError& error) {
            if (jsonError.empty())
                jsonError = error.what();
        }
    }
    if (!jsonError.empty()) {
        err << kToolName << ": the JSON " << (request.jsonToStdout() ? "output" : "file")
            << " is incomplete: " << jsonError << "\n";
        status = std::max(status, cli::kExitNotWritten);
    }
    if (tally.stopSignal != 0) {
        if (request.goalSeek)
            err << kToolName << ": interrupted; the search was stopped, no result file written\n";
        else
            err << kToolName << ": interrupted; " << tally.notRun
                << (tally.notRun == 1 ? " case was" : " cases were") << " not run"
                << (summary ? " (marked \"interrupted\" in the summary)" : "") << "\n";
        status = cli::kExitSignalBase + tally.stopSignal;
    }
    return status;
}

} // namespace quorvane::batch
