#include "cli/batch/Batch.h"

#include "cli/batch/BatchOptions.h"
#include "cli/batch/CaseRun.h"
#include "cli/batch/LibraryListing.h"
#include "cli/batch/SummaryMerge.h"
#include "cli/common/ExitStatus.h"

#include <algorithm>
#include <ostream>

namespace quorvane::batch {

namespace {

// --merge-summaries OUT PART...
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

int RunJob(int argc, const char* const* argv, const BatchEnvironment& environment,
           std::ostream& out, std::ostream& err) {
    const ParsedCommandLine parsed =
        ParseCommandLine(argc, argv, environment.decimalSeparator, out, err);
    if (!parsed.request)
        return parsed.exitStatus;
    const BatchRequest& request = *parsed.request;
    if (!request.merge.empty())
        return Merge(request.merge, out, err);
    if (request.listMaterials)
        return RunListing(request, environment.materialFolders, out, err);
    return RunRequestedCases(request, environment, out, err);
}

} // namespace

int RunBatch(int argc, const char* const* argv, const BatchEnvironment& environment,
             std::ostream& out, std::ostream& err) {
    int status = RunJob(argc, argv, environment, out, err);
    // A goal seek's value, a grid check's errors or a study's statistics may be printed only
    // there: lines lost on the way (a full disk, a closed descriptor) are a failed job.
    if (!out.flush() && !(environment.outputReaderGone && environment.outputReaderGone())) {
        err << kToolName << ": the standard output could not be written\n";
        status = std::max(status, cli::kExitNotWritten);
    }
    return status;
}

} // namespace quorvane::batch
