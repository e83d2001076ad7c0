#include "cli/Batch.h"

#include "cli/BatchOptions.h"
#include "cli/CasesFile.h"
#include "cli/MaterialChoice.h"
#include "cli/Study.h"
#include "cli/StudyReport.h"
#include "cli/Sweep.h"
#include "core/material/MaterialInputs.h"

#include <algorithm>
#include <ostream>
#include <thread>

namespace quorvane::batch {

namespace {

constexpr const char* kToolName = "quorvane-batch";

} // namespace

int RunBatch(int argc, const char* const* argv, const BatchEnvironment& environment,
             std::ostream& out, std::ostream& err) {
    const ParsedCommandLine parsed =
        ParseCommandLine(argc, argv, environment.decimalSeparator, out, err);
    if (!parsed.request)
        return parsed.exitStatus;
    BatchRequest request = *parsed.request;
    if (request.listMaterials) {
        ListMaterials(environment.materialFolders, out, err);
        return kExitFinished;
    }
    std::shared_ptr<const MaterialSpec> material;
    if (!request.material.empty()) {
        try {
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

    // A single case unless a cases file or a sweep asks for a study.
    const bool study = !request.casesFile.empty() || !request.sweep.empty();
    std::vector<StudyCase> cases;
    try {
        if (!request.casesFile.empty())
            cases = ReadCasesFile(request.casesFile, request.texts);
        else if (!request.sweep.empty())
            cases = SweepCases(request.sweep, request.texts, environment.decimalSeparator);
        else
            cases.push_back(StudyCase{1, request.texts});
    } catch (const CasesError& error) {
        err << kToolName << ": " << error.what() << "\n";
        return kExitRejected;
    }
    for (StudyCase& one : cases)
        one.material = material;
    if (const auto shared = FindSharedOutput(cases, request.summaryFile)) {
        err << kToolName << ": " << *shared << "\n";
        return kExitRejected;
    }

    unsigned jobs = request.jobs;
    if (jobs == 0)
        jobs = std::max(1u, std::thread::hardware_concurrency());

    ProgressCallback progress;
    if (study && environment.progressTerminal) {
        progress = [&err](std::size_t done, std::size_t total) {
            err << "\r" << done << " of " << total << " cases done" << std::flush;
        };
    }
    const std::vector<CaseReport> reports =
        RunCases(cases, environment.decimalSeparator, jobs, progress);
    if (progress)
        err << "\r\033[K" << std::flush; // clears the progress line

    for (const CaseReport& report : reports) {
        if (report.exitStatus == kExitFinished)
            out << FinishedLine(report) << "\n";
        else if (study)
            err << "row " << report.row << " (" << report.output << "): " << report.message << "\n";
        else
            err << report.message << "\n";
    }

    int status = WorstExitStatus(reports);
    if (!request.summaryFile.empty() && !WriteSummary(request.summaryFile, reports)) {
        err << kToolName << ": cannot write the summary file " << request.summaryFile << "\n";
        status = std::max(status, kExitNotWritten);
    }
    return status;
}

} // namespace quorvane::batch
