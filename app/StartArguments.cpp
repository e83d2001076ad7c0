#include "app/StartArguments.h"

#include "generated/Version.h"

StartRequest ReadStartArguments(const std::vector<std::string>& arguments) {
    StartRequest request;
    bool optionsEnded = false;
    for (const std::string& argument : arguments) {
        if (optionsEnded || argument.empty() || argument[0] != '-' || argument == "-") {
            request.files.push_back(argument);
            continue;
        }
        if (argument == "--") {
            optionsEnded = true;
        } else if (argument == "-h" || argument == "--help") {
            request.action = StartRequest::Action::Help;
            return request;
        } else if (argument == "--version") {
            request.action = StartRequest::Action::Version;
            return request;
        } else if (request.action != StartRequest::Action::Error) {
            request.action = StartRequest::Action::Error;
            request.error = "unknown option '" + argument + "'";
        }
    }
    return request;
}

std::string StartHelpText() {
    return "Usage: quorvane [OPTION]... [FILE]...\n"
           "Calculates the steady, non-isothermal flow of a shear-thinning polymer melt down a\n"
           "vertical slit. Opens the main window and, for each FILE given, a window with its\n"
           "charts: of a result file, its charts and summary; of a study's summary CSV (written\n"
           "by quorvane-batch --summary), a chart of any result against any input, or a\n"
           "histogram of a result.\n"
           "\n"
           "  -h, --help     display this help and exit\n"
           "      --version  output version information and exit\n"
           "  --             end of options: the arguments that follow are file names\n"
           "\n"
           "Qt's own options, such as -platform or -style, are understood as well.\n"
           "The window needs a display; --help and --version do not.\n"
           "quorvane-batch runs the same calculation from the command line.\n";
}
