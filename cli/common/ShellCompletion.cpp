#include "cli/common/ShellCompletion.h"

#include <algorithm>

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

std::string BashValue(const ValueCompletion& completion) {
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
    std::string text =
        "            local IFS=$'\\n'\n            COMPREPLY=($(" + generators + "))\n";
    if (completion.kind == ValueCompletion::Kind::Files || completion.alsoFiles)
        text += "            compopt -o filenames 2>/dev/null\n";
    if (EndsInEquals(completion.words))
        text += "            compopt -o nospace 2>/dev/null\n";
    return text + "            return 0\n";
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

} // namespace

std::string BashCompletion(const ToolDescription& tool) {
    const std::string function = FunctionName(tool.name);
    std::vector<std::string> options;
    std::vector<std::string> quiet; // values with nothing to offer
    std::string cases;
    const OptionRow* positional = nullptr;
    for (const OptionRow& row : tool.options) {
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
            cases += "        " + Joined(names, "|") + ")\n" + BashValue(row.completion) +
                     "            ;;\n";
    }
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
        "    COMPREPLY=()\n"
        "    case \"$prev\" in\n" +
        cases;
    if (!quiet.empty())
        script += "        " + Joined(quiet, "|") +
                  ")\n            return 0 # nothing to offer\n"
                  "            ;;\n";
    script += "    esac\n"
              "    if [[ \"$cur\" == -* ]]; then\n"
              "        COMPREPLY=($(compgen -W \"" +
              Joined(options, " ") +
              "\" -- \"$cur\"))\n"
              "        return 0\n"
              "    fi\n";
    if (positional != nullptr && positional->completion.kind != ValueCompletion::Kind::Nothing)
        script += BashValue(positional->completion).substr(4);
    script += "    return 0\n}\ncomplete -F " + function + " " + tool.name + "\n";
    return script;
}

std::string ZshCompletion(const ToolDescription& tool) {
    std::string script = "#compdef " + tool.name + "\n# Zsh completion of " + tool.name +
                         ", written by \"" + tool.name +
                         " --completion zsh\" from its option table.\n_arguments -s -S";
    for (const OptionRow& row : tool.options) {
        std::string argument;
        if (row.positional) {
            argument = "':" + row.longName + ":" + ZshAction(row, tool.name) + "'";
        } else {
            const std::string description = "[" + ZshDescription(row.help) + "]";
            const std::string suffix = row.value.empty() ? "" : "=";
            const std::string value = row.value.empty() ? ""
                                                        : ":" + ZshDescription(row.value) + ":" +
                                                              ZshAction(row, tool.name);
            const std::string repeat = row.repeated ? "*" : "";
            if (row.shortName.empty()) {
                argument = "'" + repeat + row.longName + suffix + description + value + "'";
            } else {
                argument = "'(" + row.shortName + " " + row.longName + ")'{" + row.shortName +
                           (row.value.empty() ? "" : "+") + "," + row.longName + suffix + "}'" +
                           description + value + "'";
            }
        }
        script += " \\\n    " + argument;
    }
    return script + "\n";
}

} // namespace quorvane::cli
