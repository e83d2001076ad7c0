// quorvane-batch: the slit-flow calculation from the command line.

#include "cli/batch/Batch.h"
#include "cli/batch/Interruption.h"
#include "cli/batch/MaterialChoice.h"
#include "cli/batch/ReportModule.h"
#include "core/base/DecimalSeparator.h"

#include <iostream>
#include <sys/stat.h>
#include <unistd.h>

int main(int argc, char** argv) {
    quorvane::batch::IgnoreWriteSignals();
    const quorvane::batch::StopSignals stopSignals;
    quorvane::batch::BatchEnvironment environment;
    environment.decimalSeparator = quorvane::ReadDecimalSeparator();
    environment.progressTerminal = isatty(STDERR_FILENO) == 1;
    struct stat out {
    }, err{};
    environment.stdoutOnThatTerminal = environment.progressTerminal && isatty(STDOUT_FILENO) == 1 &&
                                       fstat(STDOUT_FILENO, &out) == 0 &&
                                       fstat(STDERR_FILENO, &err) == 0 &&
                                       out.st_rdev == err.st_rdev;
    std::error_code ec;
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", ec);
    environment.materialFolders = quorvane::batch::MaterialFolders(executable);
    environment.stop = &stopSignals.request();
    environment.outputReaderGone = [] { return quorvane::batch::PipeReaderGone(STDOUT_FILENO); };
    environment.writeReport = [places = quorvane::batch::ReportModulePlaces(executable)](
                                  const std::string& reportFile, const std::string& units,
                                  const quorvane::batch::CaseReport& run) {
        return quorvane::batch::WriteReportWithModule(places, reportFile, units, run);
    };
    return quorvane::batch::RunBatch(argc, argv, environment, std::cout, std::cerr);
}
