#pragma once
// The built batch tool run as scripts run it: through the shell, or started directly so that
// a test can signal it. The test target defines QUORVANE_BATCH_EXECUTABLE.

#include "support/TempDir.h"

#include <csignal>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace quorvane::testing {

struct ToolResult {
    int status = -1; // the exit status, or 128 + the signal that ended it
    std::string out;
    std::string err;
};

// `text` in single quotes for the shell.
inline std::string ShellQuoted(const std::string& text) {
    std::string quoted = "'";
    for (const char c : text) {
        if (c == '\'')
            quoted += "'\\''";
        else
            quoted += c;
    }
    return quoted + "'";
}

inline int StatusOf(int raw) {
    if (WIFEXITED(raw))
        return WEXITSTATUS(raw);
    if (WIFSIGNALED(raw))
        return 128 + WTERMSIG(raw);
    return -1;
}

// Runs a shell command line in `dir` with the C locale (full stop as decimal separator); the
// tool is $Q. Its output is captured.
inline ToolResult RunShell(const TempDir& dir, const std::string& commandLine) {
    const std::string outFile = dir / ".stdout";
    const std::string errFile = dir / ".stderr";
    const std::string command = "cd " + ShellQuoted(dir.path().string()) +
                                " && export LC_ALL=C Q=" + ShellQuoted(QUORVANE_BATCH_EXECUTABLE) +
                                " && { " + commandLine + " ; } >" + ShellQuoted(outFile) + " 2>" +
                                ShellQuoted(errFile) + " </dev/null";
    ToolResult result;
    result.status = StatusOf(std::system(command.c_str()));
    result.out = ReadBytes(outFile);
    result.err = ReadBytes(errFile);
    std::filesystem::remove(outFile);
    std::filesystem::remove(errFile);
    return result;
}

// Runs the tool in `dir` with the C locale.
inline ToolResult RunTool(const TempDir& dir, const std::vector<std::string>& args) {
    std::string command = "\"$Q\"";
    for (const std::string& arg : args)
        command += " " + ShellQuoted(arg);
    return RunShell(dir, command);
}

// The tool started in `dir` without waiting for it, its output going to `outFile` and
// `errFile`; SIGINT, SIGTERM and SIGHUP take their default action in it whatever the test's own
// disposition. Wait for it with waitpid.
inline pid_t StartTool(const TempDir& dir, const std::vector<std::string>& args,
                       const std::string& outFile, const std::string& errFile) {
    std::vector<std::string> argv = {QUORVANE_BATCH_EXECUTABLE};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> pointers;
    for (std::string& arg : argv)
        pointers.push_back(arg.data());
    pointers.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_addchdir_np(&actions, dir.path().c_str());
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGINT);
    sigaddset(&defaults, SIGTERM);
    sigaddset(&defaults, SIGHUP);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    // The C locale, as RunTool gives it.
    std::vector<std::string> variables = {"LC_ALL=C"};
    for (char** variable = environ; *variable != nullptr; ++variable)
        if (std::string_view(*variable).substr(0, 7) != "LC_ALL=")
            variables.emplace_back(*variable);
    std::vector<char*> environment;
    for (std::string& variable : variables)
        environment.push_back(variable.data());
    environment.push_back(nullptr);
    pid_t pid = 0;
    const int error =
        posix_spawn(&pid, pointers[0], &actions, &attributes, pointers.data(), environment.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (error != 0)
        throw std::runtime_error("cannot start the batch tool");
    return pid;
}

} // namespace quorvane::testing
