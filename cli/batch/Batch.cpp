#include "cli/batch/Batch.h"

#include "cli/batch/BatchOptions.h"
#include "cli/batch/CaseRun.h"
#include "cli/batch/LibraryListing.h"
#include "cli/batch/SummaryMerge.h"
#include "cli/common/ExitStatus.h"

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

} // namespace

int RunBatch(int argc, const char* const* argv, const BatchEnvironment& environment,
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

} // namespace quorvane::batch
