// quorvane-fit: a material from rheometer measurements.

#include "cli/fit/FitTool.h"

#include <glog/logging.h>

#include <csignal>
#include <iostream>

int main(int argc, char** argv) {
    // The solver's own log would only repeat on stderr what the tool reports in its words.
    FLAGS_minloglevel = google::GLOG_FATAL;
    // A closed standard output ("| true") makes writes to it fail, which the tool reports,
    // instead of ending it before the material is written.
    std::signal(SIGPIPE, SIG_IGN);
    // A file size limit (ulimit -f) fails the write, which leaves nothing behind and is
    // reported, instead of ending the tool with a cut file.
    std::signal(SIGXFSZ, SIG_IGN);
    return quorvane::fit::RunFitTool(argc, argv, std::cout, std::cerr);
}
