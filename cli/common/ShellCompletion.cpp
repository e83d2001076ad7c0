#include "cli/common/ShellCompletion.h"

#include <algorithm>
#include <string_view>

namespace quorvane::cli {

namespace {

std::string FunctionName(const std::string& tool) {
    std::string name = "_" + tool;
    std::replace(name.begin(), name.end(), '-', '_');
    return name;
}

std::string Joined(const std::vector<std::string>& words, const std::string& between) {
    std::string text;
    for (const std::string& word : words)
        text += (text.empty() ? "" : between) + word;
    return text;
}

bool EndsInEquals(const std::vector<std::string>& words) {
    return std::any_of(words.begin(), words.end(),
                       [](const std::string& word) { return word.ends_with("="); });
}

// The names an option is typed by.
std::vector<std::string> NamesOf(const OptionRow& row) {
    std::vector<std::string> names = {row.longName};
    if (!row.shortName.empty())
        names.push_back(row.shortName);
    return names;
}

// bash: file names matching the patterns (any file when none), and folders.
std::string BashFiles(const std::vector<std::string>& patterns) {
    if (patterns.empty())
        return "compgen -f -- \"$cur\"";
    std::string text;
    for (const std::string& pattern : patterns)
        text += "compgen -f -X '!" + pattern + "' -- \"$cur\"; ";
    return text + "compgen -d -- \"$cur\"";
}

// The statements that offer a value, each line indented by `indent` spaces (not the words inside
// the quotes, which must stay as they are).
std::string BashValue(const ValueCompletion& completion, std::size_t indent) {
    std::string generators;
    if (completion.kind == ValueCompletion::Kind::Files)
        generators = BashFiles(completion.patterns);
    if (completion.kind == ValueCompletion::Kind::Words) {
        generators = "compgen -W \"" + Joined(completion.words, "\n");
        if (!completion.listing.empty())
            generators +=
                "\n$(\"${COMP_WORDS[0]}\" " + completion.listing + " 2>/dev/null | cut -d' ' -f1)";
        generators += "\" -- \"$cur\"";
        if (completion.alsoFiles)
            generators += "; " + BashFiles(completion.patterns);
    }
    const std::string pad(indent, ' ');
    std::string text = pad + "local IFS=$'\\n'\n" + pad + "COMPREPLY=($(" + generators + "))\n";
    if (completion.kind == ValueCompletion::Kind::Files || completion.alsoFiles)
        text += pad + "compopt -o filenames 2>/dev/null\n";
    if (EndsInEquals(completion.words))
        text += pad + "compopt -o nospace 2>/dev/null\n";
    return text + pad + "return 0\n";
}

// zsh: text inside the brackets of a single-quoted _arguments option description.
std::string ZshDescription(const std::string& help) {
    std::string first = help.substr(0, std::min(help.find(';'), help.find(" (")));
    if (first.size() > 60)
        first = first.substr(0, first.rfind(' ', 57)) + "...";
    std::string text;
    for (const char c : first) {
        if (c == '\'')
            text += "'\\''";
        else if (c == '[' || c == ']' || c == ':' || c == '\\')
            text += std::string("\\") + c;
        else
            text += c;
    }
    return text;
}

std::string ZshFiles(const std::vector<std::string>& patterns) {
    if (patterns.empty())
        return "_files";
    if (patterns.size() == 1)
        return "_files -g \"" + patterns.front() + "\"";
    std::string extensions;
    for (const std::string& pattern : patterns)
        extensions += (extensions.empty() ? "" : "|") + pattern.substr(pattern.find('.') + 1);
    return "_files -g \"*.(" + extensions + ")\"";
}

std::string ZshAction(const OptionRow& row, const std::string& tool) {
    const ValueCompletion& completion = row.completion;
    switch (completion.kind) {
    case ValueCompletion::Kind::Nothing:
        return " ";
    case ValueCompletion::Kind::Files:
        return ZshFiles(completion.patterns);
    case ValueCompletion::Kind::Words:
        break;
    }
    std::string action = "{compadd" +
                         std::string(EndsInEquals(completion.words) ? " -S \"\"" : "") + " -- " +
                         Joined(completion.words, " ");
    if (!completion.listing.empty())
        action +=
            " ${(f)\"$(" + tool + " " + completion.listing + " 2>/dev/null | cut -d\" \" -f1)\"}";
    if (completion.alsoFiles)
        action += "; " + ZshFiles(completion.patterns);
    return action + "}";
}

// Each line of `text` but empty ones indented by `spaces` more.
std::string Indented(const std::string& text, std::size_t spaces) {
    std::string indented;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = std::min(text.find('\n', at), text.size() - 1) + 1;
        const std::string_view line = std::string_view(text).substr(at, end - at);
        if (line != "\n")
            indented.append(spaces, ' ');
        indented += line;
        at = end;
    }
    return indented;
}

// bash, within the tool or one of its commands: the value of the option before the cursor,
// else the option names, else the positional argument's values, or the commands' names
// when there are commands to choose from. Each line indented by `indent` spaces more.
std::string BashScope(const ToolDescription& scope, const std::vector<std::string>& commands,
                      std::size_t indent) {
    const std::string pad(indent, ' ');
    std::vector<std::string> options;
    std::vector<std::string> quiet; // values with nothing to offer
    std::string cases;
    const OptionRow* positional = nullptr;
    for (const OptionRow& row : scope.options) {
        if (row.positional) {
            positional = &row;
            continue;
        }
        const std::vector<std::string> names = NamesOf(row);
        options.insert(options.end(), names.begin(), names.end());
        if (row.value.empty())
            continue;
        if (row.completion.kind == ValueCompletion::Kind::Nothing)
            quiet.insert(quiet.end(), names.begin(), names.end());
        else
            cases += pad + "        " + Joined(names, "|") + ")\n" +
                     BashValue(row.completion, indent + 12) + pad + "            ;;\n";
    }
    std::string script = pad + "    case \"$prev\" in\n" + cases;
    if (!quiet.empty())
        script += pad + "        " + Joined(quiet, "|") + ")\n" + pad +
                  "            return 0 # nothing to offer\n" + pad + "            ;;\n";
    script += pad + "    esac\n" + pad + "    if [[ \"$cur\" == -* ]]; then\n" + pad +
              "        COMPREPLY=($(compgen -W \"" + Joined(options, " ") + "\" -- \"$cur\"))\n" +
              pad + "        return 0\n" + pad + "    fi\n";
    if (!commands.empty())
        script +=
            pad + "    COMPREPLY=($(compgen -W \"" + Joined(commands, " ") + "\" -- \"$cur\"))\n";
    else if (positional != nullptr && positional->completion.kind != ValueCompletion::Kind::Nothing)
        script += BashValue(positional->completion, indent + 4);
    return script;
}

// zsh: the arguments of an _arguments call for the options of the tool or of one command.
std::string ZshArguments(const ToolDescription& scope, const std::string& tool) {
    std::string arguments;
    for (const OptionRow& row : scope.options) {
        std::string argument;
        if (row.positional) {
            argument = "':" + row.longName + ":" + ZshAction(row, tool) + "'";
        } else {
            const std::string description = "[" + ZshDescription(row.help) + "]";
            const std::string suffix = row.value.empty() ? "" : "=";
            const std::string value =
                row.value.empty() ? ""
                                  : ":" + ZshDescription(row.value) + ":" + ZshAction(row, tool);
            const std::string repeat = row.repeated ? "*" : "";
            if (row.shortName.empty()) {
                argument = "'" + repeat + row.longName + suffix + description + value + "'";
            } else {
                argument = "'(" + row.shortName + " " + row.longName + ")'{" + row.shortName +
                           (row.value.empty() ? "" : "+") + "," + row.longName + suffix + "}'" +
                           description + value + "'";
            }
        }
        arguments += " \\\n    " + argument;
    }
    return arguments;
}

} // namespace

std::string BashCompletion(const ToolDescription& tool) {
    const std::string function = FunctionName(tool.name);
    std::vector<std::string> commands;
    for (const ToolDescription& command : tool.commands)
        commands.push_back(command.name);
    std::string script =
        "# Bash completion of " + tool.name + ", written by \"" + tool.name +
        " --completion bash\" from its option table.\n" + function + "() {\n" +
        "    local cur=\"${COMP_WORDS[COMP_CWORD]}\"\n"
        "    local prev=\"${COMP_WORDS[COMP_CWORD-1]}\"\n"
        "    # \"--output=run.txt\" reaches us as \"--output\", \"=\", \"run.txt\".\n"
        "    if [[ \"$cur\" == \"=\" ]]; then\n"
        "        cur=\"\"\n"
        "    elif [[ \"$prev\" == \"=\" && $COMP_CWORD -ge 2 ]]; then\n"
        "        prev=\"${COMP_WORDS[COMP_CWORD-2]}\"\n"
        "    fi\n"
        "    COMPREPLY=()\n";
    if (commands.empty()) {
        script += BashScope(tool, {}, 0);
    } else {
        // The first word that names a command chooses the options that follow it.
        script += "    local command=\"\" word\n"
                  "    for word in \"${COMP_WORDS[@]:1:COMP_CWORD-1}\"; do\n"
                  "        case \"$word\" in\n"
                  "        " +
                  Joined(commands, "|") +
                  ")\n"
                  "            command=\"$word\"\n"
                  "            break\n"
                  "            ;;\n"
                  "        esac\n"
                  "    done\n"
                  "    case \"$command\" in\n"
                  "    \"\")\n" +
                  BashScope(tool, commands, 4) + "        ;;\n";
        for (const ToolDescription& command : tool.commands)
            script += "    " + command.name + ")\n" + BashScope(command, {}, 4) + "        ;;\n";
        script += "    esac\n";
    }
    script += "    return 0\n}\ncomplete -F " + function + " " + tool.name + "\n";
    return script;
}

std::string ZshCompletion(const ToolDescription& tool) {
    std::string script = "#compdef " + tool.name + "\n# Zsh completion of " + tool.name +
                         ", written by \"" + tool.name +
                         " --completion zsh\" from its option table.\n";
    if (tool.commands.empty())
        return script + "_arguments -s -S" + ZshArguments(tool, tool.name) + "\n";
    // The command's word and what follows it are completed by that command's _arguments
    // call, which takes the command's word for the name of what it completes.
    // Each command with its summary: "show\:\"law, shift, ...\"", which _arguments reads as
    // shell words.
    std::vector<std::string> commands;
    for (const ToolDescription& command : tool.commands) {
        std::string summary;
        for (const char c : ZshDescription(command.summary))
            summary += c == '"' ? std::string("\\\"") : std::string(1, c);
        commands.push_back(command.name + "\\:\"" + summary + "\"");
    }
    script += "local curcontext=\"$curcontext\" state line\n"
              "_arguments -C -s -S" +
              ZshArguments(tool, tool.name) + " \\\n    ':command:((" + Joined(commands, " ") +
              "))' \\\n    '*::argument:->command'\n"
              "[[ $state == command ]] || return\n"
              "case $words[1] in\n";
    for (const ToolDescription& command : tool.commands)
        script += command.name + ")\n" +
                  Indented("_arguments -s -S" + ZshArguments(command, tool.name) + "\n", 4) +
                  "    ;;\n";
    return script + "esac\n";
}

} // namespace quorvane::cli
