#include "cli/common/HelpText.h"

#include <algorithm>

namespace quorvane::cli {

namespace {

// Columns a UTF-8 text takes on a terminal: its code points (the help has no wide ones).
std::size_t Columns(std::string_view text) {
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

// The option column ends here; its description starts two columns further, or on the next
// line when the names and value are too long for it.
constexpr std::size_t kNameColumn = 26;
constexpr std::size_t kDescriptionColumn = kNameColumn + 2;

std::string NamesOf(const OptionRow& row) {
    std::string names = row.shortName.empty() ? std::string() : row.shortName + ", ";
    names += row.longName;
    if (!row.value.empty() && !row.positional)
        names += " " + row.value + (row.repeated ? "..." : "");
    return names;
}

std::string FormatOption(const OptionRow& row, std::size_t width) {
    const std::string names = "  " + NamesOf(row);
    std::string description = Wrap(row.help, width, kDescriptionColumn, kDescriptionColumn);
    const std::size_t used = Columns(names);
    if (used > width) // a command's usage: wrapped, each further line indented
        return Wrap(NamesOf(row), width, 6, 2) + description;
    if (used + 2 > kDescriptionColumn)
        return names + "\n" + description;
    // The names take the place of the first line's indent.
    return names + description.substr(used);
}

// The groups in the order their first options come, so that a tool lists its options as it
// declares them.
std::vector<std::string> GroupsOf(const ToolDescription& tool) {
    std::vector<std::string> groups;
    for (const OptionRow& row : tool.options)
        if (std::find(groups.begin(), groups.end(), row.group) == groups.end())
            groups.push_back(row.group);
    return groups;
}

} // namespace

std::string Wrap(std::string_view text, std::size_t width, std::size_t indent,
                 std::size_t firstIndent) {
    std::string wrapped;
    std::string line(firstIndent, ' ');
    std::size_t lineColumns = firstIndent;
    bool lineHasWord = false;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t start = text.find_first_not_of(' ', at);
        if (start == std::string_view::npos)
            break;
        const std::size_t end = std::min(text.find(' ', start), text.size());
        const std::string_view word = text.substr(start, end - start);
        const std::size_t wordColumns = Columns(word);
        if (lineHasWord && lineColumns + 1 + wordColumns > width) {
            wrapped += line + "\n";
            line.assign(indent, ' ');
            lineColumns = indent;
            lineHasWord = false;
        }
        if (lineHasWord) {
            line += ' ';
            ++lineColumns;
        }
        line += word;
        lineColumns += wordColumns;
        lineHasWord = true;
        at = end;
    }
    return wrapped + line + "\n";
}

std::string FormatHelp(const ToolDescription& tool, std::size_t width) {
    std::string help = Wrap("Usage: " + tool.name + " " + tool.usage, width, 4, 0);
    help += "\n" + Wrap(tool.summary, width, 0, 0);
    if (!tool.commands.empty()) {
        help += "\nCommands:\n";
        for (const ToolDescription& command : tool.commands) {
            OptionRow row;
            row.longName = command.name + (command.usage.empty() ? "" : " " + command.usage);
            row.help = command.summary;
            help += FormatOption(row, width);
        }
    }
    // Each command's options but its positional arguments, shown above, and its --help.
    for (const ToolDescription& command : tool.commands) {
        std::string options;
        for (const OptionRow& row : command.options)
            if (!row.positional && row.group != kGroupGeneral)
                options += FormatOption(row, width);
        if (!options.empty())
            help += "\nOptions of " + command.name + ":\n" + options;
    }
    for (const std::string& group : GroupsOf(tool)) {
        help += "\n" + group + ":\n";
        for (const OptionRow& row : tool.options)
            if (row.group == group)
                help += FormatOption(row, width);
    }
    for (const std::string& note : tool.notes) {
        const std::size_t indent = std::min(note.find_first_not_of(' '), note.size());
        help += "\n" + Wrap(note, width, indent, indent);
    }
    if (!tool.examples.empty()) {
        help += "\nExamples:\n";
        for (const Example& example : tool.examples) {
            help += Wrap(example.command, width, 6, 2);
            help += Wrap(example.meaning, width, 6, 6);
        }
    }
    return help;
}

} // namespace quorvane::cli
