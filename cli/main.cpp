// quorvane-batch: the slit-flow calculation from the command line.

#include "cli/Batch.h"
#include "cli/Interruption.h"
#include "cli/MaterialChoice.h"
#include "core/DecimalSeparator.h"

#include <iostream>
#include <unistd.h>

int main(int argc, char** argv) {
    quorvane::batch::IgnoreBrokenPipe();
    const quorvane::batch::StopSignals stopSignals;
    quorvane::batch::BatchEnvironment environment;
    environment.decimalSeparator = quorvane::ReadDecimalSeparator();
    environment.progressTerminal = isatty(STDERR_FILENO) == 1;
    std::error_code ec;
    environment.materialFolders =
        quorvane::batch::MaterialFolders(std::filesystem::read_symlink("/proc/self/exe", ec));
    environment.stop = &stopSignals.flag();
    return quorvane::batch::RunBatch(argc, argv, environment, std::cout, std::cerr);
}
