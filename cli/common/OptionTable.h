#pragma once
// What a tool's command line is, once: its options with their groups, values and help, its
// commands with their own options, what a shell may offer for each value, the notes after the
// options and the examples. The help, the shells' completion and the suggestions for a mistyped
// option are all written from this table, so they cannot drift apart.

#include <string>
#include <vector>

namespace quorvane::cli {

// The groups of options, in the order the help shows them; a tool uses those it needs.
inline constexpr const char* kGroupInputs = "The case's inputs";
inline constexpr const char* kGroupMaterial = "Material";
inline constexpr const char* kGroupConditions = "Conditions";
inline constexpr const char* kGroupOutput = "Output";
inline constexpr const char* kGroupStudies = "Studies";
inline constexpr const char* kGroupAnswers = "Answers";
inline constexpr const char* kGroupGeneral = "General";

// What a shell offers for an option's value.
struct ValueCompletion {
    enum class Kind {
        Nothing, // a number or free text: nothing to offer
        Files,   // file names matching `patterns` (any file when empty), and folders
        Words,   // `words`; a word ending in "=" takes more after it (NAME=...)
    };
    Kind kind = Kind::Nothing;
    std::vector<std::string> patterns; // Files: "*.csv", "*.toml"
    std::vector<std::string> words;    // Words
    // Words: also the first column of what the tool prints for these arguments (a listing
    // such as "--list-materials"), read when the shell completes; empty for none.
    std::string listing;
    // Words and listing: file names matching `patterns` are offered too.
    bool alsoFiles = false;
};

// One option, or the positional argument of a tool that takes one.
struct OptionRow {
    std::string shortName; // "-o"; empty for none
    std::string longName;  // "--output"; a positional argument's name as the help shows it
    std::string value;     // what the value is called ("FILE"); empty for a flag
    std::string group;     // one of the groups above
    std::string help;      // what it does, in one paragraph
    bool positional = false;
    bool repeated = false; // takes several values ("OUT PART...")
    ValueCompletion completion;
};

struct Example {
    std::string command; // as typed in a shell
    std::string meaning;
};

// A tool, or one command of a tool whose first word names what it does ("show", "table").
struct ToolDescription {
    std::string name;    // "quorvane-batch"; a command's own word ("show")
    std::string usage;   // after the name: "[OPTIONS]", "DATA.csv --law LAW ..."
    std::string summary; // what the tool does, one paragraph
    std::vector<OptionRow> options;
    // Paragraphs after the options; a paragraph that starts with spaces keeps them as the
    // indent of each of its lines.
    std::vector<std::string> notes;
    std::vector<Example> examples;
    // The tool's commands, each with its own options; empty for a tool without commands.
    std::vector<ToolDescription> commands = {};
};

// The row of the option named "--long" or "-s", or nullptr.
const OptionRow* FindOption(const ToolDescription& tool, const std::string& name);

} // namespace quorvane::cli
