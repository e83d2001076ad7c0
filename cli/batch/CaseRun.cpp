#include "cli/batch/CaseRun.h"

#include "cli/batch/CaseEnding.h"
#include "cli/batch/CasesFile.h"
#include "cli/batch/FileClash.h"
#include "cli/batch/GoalSeekCase.h"
#include "cli/batch/GridCheckCase.h"
#include "cli/batch/Interruption.h"
#include "cli/batch/LineFiles.h"
#include "cli/batch/MaterialChoice.h"
#include "cli/batch/MonteCarlo.h"
#include "cli/batch/OutputFolders.h"
#include "cli/batch/ResultNames.h"
#include "cli/batch/Resume.h"
#include "cli/batch/Shard.h"
#include "cli/batch/StudyFingerprint.h"
#include "cli/batch/StudyOutput.h"
#include "core/CaseFile.h"
#include "core/InputFields.h"
#include "core/MaterialInputs.h"
#include "core/StudyReport.h"
#include "core/StudyRunner.h"
#include "core/SummaryColumns.h"
#include "core/Sweep.h"
#include "core/base/Errors.h"
#include "core/base/NumberText.h"

#include <algorithm>
#include <memory>
#include <new>
#include <optional>
#include <ostream>

namespace quorvane::batch {

namespace {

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

// The cases to run, their material and the files they read. Each step may refuse the request
// with an exit status, its message told on `err`.
class CasesToRun {
public:
    // The material of --material, whose thermal properties fill in the texts not given.
    std::optional<int> ChooseMaterial(BatchRequest& request, const BatchEnvironment& environment,
                                      std::ostream& err) {
        if (const auto refused = OpenCase(request, environment.decimalSeparator, err))
            return refused;
        if (request.material.empty())
            return std::nullopt;
        try {
            const std::filesystem::path file =
                FindMaterialFile(request.material, environment.materialFolders);
            read_.push_back({"the material file", file.string()});
            const MaterialData material = ReadChosenMaterial(file);
            if (auto own = ApplyMaterial(material, request.texts, environment.decimalSeparator,
                                         request.explicitFields))
                material_ = std::make_shared<const MaterialData>(std::move(*own));
        } catch (const MaterialChoiceError& error) {
            err << kToolName << ": " << error.what() << "\n";
            return cli::kExitRejected;
        }
        return std::nullopt;
    }

    // The fields and material of --case, where no option given beside it says otherwise. Its
    // texts count as given: a material's thermal properties (the case's own, or those of
    // --material) do not replace them, as the user may have changed them after choosing it.
    std::optional<int> OpenCase(BatchRequest& request, char decimalSeparator, std::ostream& err) {
        if (request.caseFile.empty())
            return std::nullopt;
        try {
            const CaseData opened = ReadCaseFile(request.caseFile);
            read_.push_back({"the case file", request.caseFile});
            const FieldTexts texts = CaseTextsWithSeparator(opened, decimalSeparator);
            std::vector<Field>& given = request.explicitFields;
            for (const InputField& field : kInputFields) {
                if (std::find(given.begin(), given.end(), field.field) != given.end())
                    continue;
                request.texts[static_cast<std::size_t>(field.field)] =
                    texts[static_cast<std::size_t>(field.field)];
                if (!IsBuiltInMaterialField(field.field))
                    given.push_back(field.field);
            }
            if (opened.material && request.material.empty())
                if (auto own =
                        ApplyMaterial(*opened.material, request.texts, decimalSeparator, given))
                    material_ = std::make_shared<const MaterialData>(std::move(*own));
        } catch (const CaseFileError& error) {
            err << kToolName << ": " << error.what() << "\n";
            return cli::kExitRejected;
        }
        return std::nullopt;
    }

    std::optional<int> Build(const BatchRequest& request, char decimalSeparator,
                             std::ostream& err) {
        try {
            whole_ = StudyCases(request, CaseTemplate(request.texts, material_), decimalSeparator);
        } catch (const CasesError& error) {
            err << kToolName << ": " << error.what() << "\n";
            return cli::kExitRejected;
        }
        if (material_)
            if (const auto unused = UnusedLawField(request, *whole_, *material_)) {
                err << kToolName << ": " << *unused << "\n";
                return cli::kExitRejected;
            }
        if (request.shard)
            shard_.emplace(*whole_, *request.shard);
        return std::nullopt;
    }

    // The whole study is checked, so that every shard refuses a study whose files clash.
    std::optional<int> RefuseClashes(const BatchRequest& request, std::ostream& err) {
        if (!request.casesFile.empty())
            read_.push_back({"the cases file", request.casesFile});
        std::vector<StudyFile> written;
        if (!request.summaryFile.empty())
            written.push_back({"the summary file", request.summaryFile});
        if (!request.jsonFile.empty() && !request.jsonToStdout())
            written.push_back({"the JSON file", request.jsonFile});
        if (!request.reportFile.empty())
            written.push_back({"the report", request.reportFile});
        if (const auto clash = FindFileClash(*whole_, written, read_)) {
            err << kToolName << ": " << *clash << "\n";
            return cli::kExitRejected;
        }
        return std::nullopt;
    }

    // The folders the study writes into: a study refuses at once a folder that is missing,
    // which would fail every case; --create-folders creates them, those of the summary and
    // the JSON file too. A single case's missing folder is its run's one failure.
    std::optional<int> PrepareFolders(const BatchRequest& request, std::ostream& err) const {
        if (!request.isStudy() && !request.createFolders)
            return std::nullopt;
        std::vector<StudyFile> others;
        if (request.createFolders) {
            if (!request.summaryFile.empty())
                others.push_back({"the summary file", request.summaryFile});
            if (!request.jsonFile.empty() && !request.jsonToStdout())
                others.push_back({"the JSON file", request.jsonFile});
            if (!request.reportFile.empty())
                others.push_back({"the report", request.reportFile});
        }
        if (const auto refusal = PrepareOutputFolders(cases(), others, request.createFolders)) {
            err << kToolName << ": " << *refusal << "\n";
            return cli::kExitRejected;
        }
        return std::nullopt;
    }

    // The whole study's fingerprint, which a shard's summary carries; empty for a study run
    // whole.
    std::string Fingerprint(const BatchRequest& request) const {
        return request.shard ? StudyFingerprint(*whole_) : std::string();
    }

    // This run's share of the study.
    const CaseSource& cases() const {
        return shard_ ? static_cast<const CaseSource&>(*shard_) : *whole_;
    }

private:
    std::vector<StudyFile> read_; // files the study reads, which none of its outputs may be
    std::shared_ptr<const MaterialData> material_;
    std::unique_ptr<CaseSource> whole_;
    std::optional<ShardCases> shard_;
};

// The files written a line at a time, and what an earlier summary says before it is written
// again.
struct LineOutputs {
    EarlierSummary earlier;
    std::optional<OutputFile> summary;
    std::optional<JsonLines> json;

    std::optional<int> Open(const BatchRequest& request, const std::string& fingerprint,
                            std::ostream& out, std::ostream& err) {
        if (request.resume && !request.summaryFile.empty())
            earlier = EarlierSummary::Read(request.summaryFile);
        if (!request.summaryFile.empty()) {
            std::string header = SummaryHeader();
            if (!fingerprint.empty())
                header.insert(header.size() - 1, "," + std::string(kSummaryStudyColumn));
            std::string reason;
            summary = CreateLineFile(request.summaryFile, header, reason);
            if (!summary) {
                err << kToolName << ": cannot write the summary file " << request.summaryFile
                    << ": " << reason << "\n";
                return cli::kExitNotWritten;
            }
        }
        if (!request.jsonFile.empty()) {
            json = OpenJsonLines(request, out, err);
            if (!json)
                return cli::kExitNotWritten;
        }
        return std::nullopt;
    }
};

// How a job ended beyond the status of its case or cases.
struct JobEnd {
    int status = cli::kExitFinished;  // of a goal seek or grid check beyond its case's own
    int stopSignal = 0;               // the signal that stopped the job, 0 when none did
    StudyTally tally;                 // of a study
    std::string failure;              // why the tool itself stopped the study, if it did
    std::optional<CaseReport> single; // the report of a single case or of a goal seek's solution
};

// The progress of a goal seek on a terminal: each run of the search as it ends.
ProgressReport SearchProgress(const BatchEnvironment& environment, std::ostream& err) {
    return [&environment, &err](const JobProgress& progress) {
        if (environment.progressTerminal)
            err << "\r\033[K" << progress.step << std::flush;
    };
}

// Ctrl+C or SIGTERM sets the stop request's token, which the search looks at after each run.
JobEnd SolveGoal(const GoalSeekRequest& request, const CaseSource& cases,
                 const BatchEnvironment& environment, StudyOutput& output, std::ostream& text,
                 std::ostream& err) {
    JobEnd end;
    const CancelToken* cancel = environment.stop != nullptr ? &environment.stop->token() : nullptr;
    const GoalSeekCase solved = SolveCase(cases.at(0), request, environment.decimalSeparator,
                                          cancel, SearchProgress(environment, err));
    if (environment.progressTerminal && !solved.steps.empty())
        err << "\r\033[K" << std::flush;
    if (solved.interrupted)
        ; // said at the end with the other interruptions
    else if (solved.failure)
        err << kToolName << ": " << solved.report.message << "\n";
    else
        output.Show(solved.report);
    text << GoalSeekLines(solved, request) << std::flush;
    output.Record(solved.report, GoalSeekJson(solved, request));
    end.single = solved.report;
    if (solved.interrupted && environment.stop != nullptr)
        end.stopSignal = environment.stop->signal();
    return end;
}

// Ctrl+C or SIGTERM stops the check after the run it is in; the case's own file is whole.
JobEnd CheckGridOfCase(const CaseSource& cases, const BatchEnvironment& environment,
                       StudyOutput& output, std::ostream& text, std::ostream& err) {
    JobEnd end;
    const CancelToken* cancel = environment.stop != nullptr ? &environment.stop->token() : nullptr;
    const GridCheckCase checked = CheckCaseGrid(cases.at(0), environment.decimalSeparator, cancel);
    output.Show(checked.report);
    text << GridCheckLines(checked) << std::flush;
    if (!checked.failure.empty()) {
        err << kToolName << ": the grid check failed: " << checked.failure << "\n";
        end.status = cli::kExitFault;
    }
    output.Record(checked.report, GridCheckJson(checked));
    if (checked.interrupted)
        end.stopSignal = environment.stop->signal();
    return end;
}

JobEnd RunStudyCases(const BatchRequest& request, const CaseSource& cases,
                     const BatchEnvironment& environment, const EarlierSummary& earlier,
                     StudyOutput& output) {
    JobEnd end;
    StudyOptions options;
    options.decimalSeparator = environment.decimalSeparator;
    options.jobs = request.jobs;
    if (request.resume)
        options.finishedEarlier = ResumeFrom(environment.decimalSeparator, &earlier);
    options.stop = environment.stop != nullptr ? &environment.stop->token() : nullptr;
    // A single case is the whole job: a signal stops its run between stations, and a long run
    // shows its stations on a terminal.
    if (!request.isStudy()) {
        options.caseWatch.cancel = options.stop;
        if (environment.progressTerminal)
            options.caseWatch.station = output.StationProgress();
    }
    try {
        end.tally = RunStudy(cases, options, [&](const CaseReport& report) {
            output(report);
            if (cases.size() == 1)
                end.single = report;
        });
    } catch (const std::bad_alloc&) {
        end.failure = "out of memory while filing a case's report";
    } catch (const std::exception& error) {
        end.failure = error.what();
    }
    output.EndProgress();
    if (end.tally.stopped)
        end.stopSignal = environment.stop->signal();
    return end;
}

// Closes a file written a line at a time; the first failure of its writes or of the close
// goes to `error`.
template <typename File> void CloseLineFile(std::optional<File>& file, std::string& error) {
    if (!file)
        return;
    try {
        file->Close();
    } catch (const OutputError& closing) {
        if (error.empty())
            error = closing.what();
    }
}

// What the tool says once the job has ended, and the exit status.
int Finish(const BatchRequest& request, const JobEnd& end, StudyOutput& output, LineOutputs& files,
           std::ostream& text, std::ostream& err) {
    int status = std::max(output.worst(), end.status);
    const StudyTally& tally = end.tally;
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
    CloseLineFile(files.summary, summaryError);
    if (!summaryError.empty()) {
        err << kToolName << ": the summary file is incomplete: " << summaryError << "\n";
        status = std::max(status, cli::kExitNotWritten);
    }
    std::string jsonError = output.jsonError();
    CloseLineFile(files.json, jsonError);
    if (!jsonError.empty()) {
        err << kToolName << ": the JSON " << (request.jsonToStdout() ? "output" : "file")
            << " is incomplete: " << jsonError << "\n";
        status = std::max(status, cli::kExitNotWritten);
    }
    if (!end.failure.empty()) {
        err << kToolName << ": the study was stopped: " << end.failure
            << "; the cases filed before are kept (run it again with --resume)\n";
        status = std::max(status, cli::kExitInternal);
    }
    if (end.stopSignal != 0) {
        if (request.goalSeek)
            err << kToolName << ": interrupted; the search was stopped, no result file written\n";
        else if (request.gridCheck)
            err << kToolName
                << ": interrupted; the grid check was stopped, the case's result file is whole\n";
        else if (!request.isStudy())
            err << kToolName << ": interrupted; the run was stopped, no result file written\n";
        else
            err << kToolName << ": interrupted; " << tally.notRun
                << (tally.notRun == 1 ? " case was" : " cases were") << " not run"
                << (files.summary ? " (marked \"interrupted\" in the summary)" : "") << "\n";
        status = cli::kExitSignalBase + end.stopSignal;
    }
    return status;
}

// --report: the report of the single case once it has finished; the exit status it adds.
int WriteRequestedReport(const BatchRequest& request, const std::optional<CaseReport>& run,
                         const BatchEnvironment& environment, std::ostream& err) {
    if (!run || run->status != RunStatus::Finished) {
        err << kToolName << ": no report written: the case did not finish\n";
        return cli::kExitFinished; // the case's own status tells the failure
    }
    if (!environment.writeReport) {
        err << kToolName << ": this build writes no reports\n";
        return cli::kExitRejected;
    }
    const std::string failure =
        environment.writeReport(request.reportFile, request.reportUnits, *run);
    if (failure.empty())
        return cli::kExitFinished;
    err << kToolName << ": the report was not written: " << failure << "\n";
    return cli::kExitNotWritten;
}

} // namespace

int RunRequestedCases(const BatchRequest& given, const BatchEnvironment& environment,
                      std::ostream& out, std::ostream& err) {
    BatchRequest request = given;
    CasesToRun cases;
    if (const auto refused = cases.ChooseMaterial(request, environment, err))
        return *refused;
    if (const auto refused = cases.Build(request, environment.decimalSeparator, err))
        return *refused;
    if (const auto refused = cases.RefuseClashes(request, err))
        return *refused;
    if (const auto unfit = UnfitResultName(cases.cases(), !request.jsonFile.empty())) {
        err << kToolName << ": " << *unfit << "\n";
        return cli::kExitRejected;
    }
    if (const auto refused = cases.PrepareFolders(request, err))
        return *refused;
    const std::string fingerprint = cases.Fingerprint(request);
    LineOutputs files;
    if (const auto refused = files.Open(request, fingerprint, out, err))
        return *refused;

    // With the JSON on stdout, stdout holds nothing else.
    std::ostream& text = request.jsonToStdout() ? err : out;
    const bool study = request.isStudy();
    StudyOutput output(text, err, study, cases.cases().size());
    if (study && environment.progressTerminal)
        output.ShowProgress();
    // On the terminal the progress line draws on, the lines of a study's finished cases
    // would scroll it away: the tally stands for them there, unless asked for.
    if (request.quiet ||
        (study && environment.stdoutOnThatTerminal && !request.verbose && !request.jsonToStdout()))
        output.HideFinishedLines();
    // The tally's wall time differs from run to run: it goes to a terminal, or where asked.
    if (study && (environment.progressTerminal || request.quiet || request.verbose))
        output.ShowTally();
    if (files.summary) {
        output.WriteSummaryTo(*files.summary);
        output.MarkSummaryLines(fingerprint);
    }
    if (files.json)
        output.WriteJsonTo(*files.json);
    if (!request.vary.empty())
        output.GatherStatistics();

    JobEnd end = request.goalSeek
                     ? SolveGoal(*request.goalSeek, cases.cases(), environment, output, text, err)
                 : request.gridCheck
                     ? CheckGridOfCase(cases.cases(), environment, output, text, err)
                     : RunStudyCases(request, cases.cases(), environment, files.earlier, output);
    const int status = Finish(request, end, output, files, text, err);
    if (request.reportFile.empty() || end.stopSignal != 0)
        return status;
    return std::max(status, WriteRequestedReport(request, end.single, environment, err));
}

} // namespace quorvane::batch
