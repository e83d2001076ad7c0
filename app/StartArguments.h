#pragma once
// What the command line asks of the desktop program: its help, its version, or the window
// with a window for each file named (a result file or a study's summary). Read from the raw
// arguments, so that help and version work before (and without) a display, and file names keep
// their own bytes.

#include <string>
#include <vector>

struct StartRequest {
    enum class Action {
        Run,     // show the main window, and a window for each file
        Help,    // print the help and end
        Version, // print the version line and end
        Error,   // print `error` and the hint to use --help, and end with status 2
    };
    Action action = Action::Run;
    std::vector<std::string> files; // as given, in the file system's bytes
    std::string error;
};

// Reads the arguments after the program name. "--" ends the options: what follows is a file
// name even when it starts with "-". The first of --help and --version wins over everything
// after it.
StartRequest ReadStartArguments(const std::vector<std::string>& arguments);

// The text --help prints.
std::string StartHelpText();
