#pragma once
// The command line every tool reads the same way: its options (and its commands with theirs,
// when it has commands) declared on a CLI11 parser, with the general ones (--help, --version,
// --completion) added here; the help and the shells' completion written from the option table
// those declarations make; an unknown option or command answered with the nearest known one,
// and an option whose value is missing named.

#include "cli/common/OptionTable.h"

#include <CLI/CLI.hpp>

#include <iosfwd>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace quorvane::cli {

// What a tool says of itself around its options.
struct ToolText {
    std::string name;
    std::string usage;
    std::string summary;
    std::vector<std::string> notes;
    std::vector<Example> examples;
    std::string versionLine;
};

class ToolCommandLine {
public:
    explicit ToolCommandLine(ToolText text);

    // Declare options here, each with its group (->group(kGroupInputs), ...).
    CLI::App& app() { return app_; }

    // Declares a command, the first word of the command line ("show"); its options are
    // declared on the parser returned, each with its group, and it has --help of its own.
    CLI::App* AddCommand(const std::string& name, const std::string& summary);

    // What the shells offer for the value of the option `longName` ("--cases"), or of the
    // positional argument named so; of the tool's own or of its command `command`.
    void Complete(const std::string& longName, ValueCompletion completion);
    void Complete(const std::string& command, const std::string& longName,
                  ValueCompletion completion);

    // Refuses an empty value (most often an unset shell variable, which must not stand for a
    // default) before any other check of each option declared so far, naming the option, or
    // `positionalName` for the positional argument.
    void RefuseEmptyValues(const std::string& positionalName);

    // The option table of the options declared so far.
    ToolDescription Describe() const;

    // Reads the arguments (without the program's name). Returns nothing when the tool should
    // go on with what it read; an exit status when it should stop: 0 after the help, the
    // version or a completion script (written to `out`), 2 after a usage error (told on `err`).
    std::optional<int> Parse(const std::vector<std::string>& args, std::ostream& out,
                             std::ostream& err);

    // Tells a usage error in the tool's words and gives the exit status for it.
    int UsageError(std::ostream& err, const std::string& message) const;

private:
    // The rows of the options declared on `app`, the tool's or one command's.
    std::vector<OptionRow> RowsOf(const CLI::App& app, const std::string& command) const;

    // An unknown option, or an option whose value is missing, told before the parser sees
    // them: it would otherwise take the next option for the value and blame a later word.
    std::optional<std::string> MisplacedArgument(const std::vector<std::string>& args) const;

    ToolText text_;
    CLI::App app_;
    // By "--name", or "command --name" for a command's option.
    std::map<std::string, ValueCompletion> completions_;
    std::string emptyOption_; // the first option found with an empty value
    std::string shell_;       // --completion SHELL
    CLI::Option* completion_ = nullptr;
};

// The arguments after the program's name, "--name=" split into "--name" and an empty value,
// as "--name ''" gives it; the parser would otherwise take it for a missing value.
std::vector<std::string> Arguments(int argc, const char* const* argv);

// The known option nearest to a mistyped one: the only one it begins, or else the one fewest
// edits away, if few enough for a typo (a quarter of the name, at least one and at most
// three); the first in `known` of those equally near. Empty when none is near.
std::string NearestOption(const std::string& typed, const std::vector<std::string>& known);

// Edits between two texts: insertions, deletions, substitutions and swaps of neighbours.
std::size_t EditDistance(const std::string& a, const std::string& b);

} // namespace quorvane::cli
