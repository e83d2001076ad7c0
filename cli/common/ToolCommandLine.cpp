#include "cli/common/ToolCommandLine.h"

#include "cli/common/ExitStatus.h"
#include "cli/common/HelpText.h"
#include "cli/common/ShellCompletion.h"

#include <algorithm>
#include <cctype>
#include <ostream>

namespace quorvane::cli {

namespace {

// An option's help with its default, inside the brackets of its unit when it has one:
// "volumetric flow rate (cm3/s; default 103.0)".
std::string WithDefault(const std::string& help, const std::string& defaultText) {
    if (defaultText.empty())
        return help;
    if (help.ends_with(")") && help.find('(') != std::string::npos)
        return help.substr(0, help.size() - 1) + "; default " + defaultText + ")";
    return help + " (default " + defaultText + ")";
}

// The option an argument names: "--name" of "--name=value", "-o" of "-o" or "-ofile"; empty
// for a value or a positional argument ("-18.58", "data.csv").
std::string OptionNamed(const std::string& arg) {
    if (arg.starts_with("--") && arg.size() > 2)
        return arg.substr(0, arg.find('='));
    if (arg.size() >= 2 && arg[0] == '-' && std::isalpha(static_cast<unsigned char>(arg[1])))
        return arg.substr(0, 2);
    return {};
}

// "list, show, table or convert".
std::string CommandNames(const ToolDescription& tool) {
    std::string names;
    for (std::size_t i = 0; i < tool.commands.size(); ++i)
        names += (i == 0                          ? ""
                  : i + 1 == tool.commands.size() ? " or "
                                                  : ", ") +
                 tool.commands[i].name;
    return names;
}

} // namespace

std::vector<std::string> Arguments(int argc, const char* const* argv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg.starts_with("--") && arg.size() > 3 && arg.find('=') == arg.size() - 1) {
            args.emplace_back(arg.substr(0, arg.size() - 1));
            args.emplace_back();
        } else {
            args.emplace_back(arg);
        }
    }
    return args;
}

std::size_t EditDistance(const std::string& a, const std::string& b) {
    // Optimal string alignment: three rows of the dynamic programme suffice.
    std::vector<std::size_t> before(b.size() + 1), previous(b.size() + 1), current(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j)
        previous[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        current[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t substitution = a[i - 1] == b[j - 1] ? 0 : 1;
            current[j] =
                std::min({previous[j] + 1, current[j - 1] + 1, previous[j - 1] + substitution});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                current[j] = std::min(current[j], before[j - 2] + 1);
        }
        before.swap(previous);
        previous.swap(current);
    }
    return previous[b.size()];
}

std::string NearestOption(const std::string& typed, const std::vector<std::string>& known) {
    const std::string bare = typed.substr(typed.find_first_not_of('-') == std::string::npos
                                              ? typed.size()
                                              : typed.find_first_not_of('-'));
    std::vector<const std::string*> begun;
    for (const std::string& name : known)
        if (bare.size() >= 2 && name.starts_with(typed) && name != typed)
            begun.push_back(&name);
    if (begun.size() == 1)
        return *begun.front();
    const std::size_t most = std::clamp<std::size_t>(bare.size() / 4, 1, 3);
    const std::string* nearest = nullptr;
    std::size_t distance = most + 1;
    for (const std::string& name : known) {
        const std::size_t d = EditDistance(typed, name);
        if (d < distance) {
            distance = d;
            nearest = &name;
        }
    }
    return nearest ? *nearest : std::string();
}

ToolCommandLine::ToolCommandLine(ToolText text) : text_(std::move(text)), app_(text_.summary) {
    app_.name(text_.name);
    app_.set_help_flag("-h,--help", "print this help and exit")->group(kGroupGeneral);
    app_.set_version_flag("--version", text_.versionLine)
        ->description("print the version and exit")
        ->group(kGroupGeneral);
    completion_ = app_.add_option("--completion", shell_,
                                  "print the completion script of this tool for the shell and "
                                  "exit")
                      ->check(CLI::IsMember({"bash", "zsh"}).description(""))
                      ->type_name("SHELL")
                      ->group(kGroupGeneral);
    completions_["--completion"] = {ValueCompletion::Kind::Words, {}, {"bash", "zsh"}, {}, false};
}

void ToolCommandLine::RefuseEmptyValues(const std::string& positionalName) {
    for (CLI::Option* option : app_.get_options()) {
        if (option->get_expected_min() == 0)
            continue; // a flag: --help, --version
        const std::string name = option->get_positional() ? positionalName : option->get_name();
        option->transform( // the first of the option's checks
            CLI::Validator(
                [this, name](std::string& value) -> std::string {
                    if (!value.empty())
                        return {};
                    if (emptyOption_.empty())
                        emptyOption_ = name;
                    return "needs a value";
                },
                ""));
    }
}

CLI::App* ToolCommandLine::AddCommand(const std::string& name, const std::string& summary) {
    CLI::App* command = app_.add_subcommand(name, summary);
    command->get_help_ptr()->group(kGroupGeneral);
    app_.require_subcommand(1);
    return command;
}

void ToolCommandLine::Complete(const std::string& longName, ValueCompletion completion) {
    completions_[longName] = std::move(completion);
}

void ToolCommandLine::Complete(const std::string& command, const std::string& longName,
                               ValueCompletion completion) {
    completions_[command + " " + longName] = std::move(completion);
}

std::vector<OptionRow> ToolCommandLine::RowsOf(const CLI::App& app,
                                               const std::string& command) const {
    std::vector<OptionRow> rows;
    for (const CLI::Option* option : app.get_options()) {
        OptionRow row;
        row.positional = option->get_positional();
        if (row.positional) {
            row.longName = option->get_type_name();
        } else {
            if (!option->get_snames().empty())
                row.shortName = "-" + option->get_snames().front();
            row.longName = "--" + option->get_lnames().front();
        }
        if (option->get_type_size_max() > 0)
            row.value = option->get_type_name();
        row.repeated = option->get_items_expected_max() > 1;
        row.group = option->get_group();
        row.help = WithDefault(option->get_description(), option->get_default_str());
        const std::string key = command.empty() ? row.longName : command + " " + row.longName;
        if (const auto known = completions_.find(key); known != completions_.end())
            row.completion = known->second;
        rows.push_back(std::move(row));
    }
    // The general options last, whatever was declared after them.
    std::stable_partition(rows.begin(), rows.end(),
                          [](const OptionRow& row) { return row.group != kGroupGeneral; });
    return rows;
}

ToolDescription ToolCommandLine::Describe() const {
    ToolDescription tool{text_.name,       text_.usage, text_.summary,
                         RowsOf(app_, ""), text_.notes, text_.examples};
    for (const CLI::App* app : app_.get_subcommands([](const CLI::App*) { return true; })) {
        ToolDescription command{
            app->get_name(), "", app->get_description(), RowsOf(*app, app->get_name()), {}, {}};
        // Typed as: its positional arguments, its required options, then the others.
        bool others = false;
        for (const CLI::Option* option : app->get_options()) {
            if (option->get_positional())
                command.usage += " " + option->get_type_name();
            else if (option->get_required())
                command.usage +=
                    " " +
                    (option->get_snames().empty() ? "--" + option->get_lnames().front()
                                                  : "-" + option->get_snames().front()) +
                    " " + option->get_type_name();
            else if (option != app->get_help_ptr())
                others = true;
        }
        if (others)
            command.usage += " [OPTIONS]";
        command.usage.erase(0, command.usage.empty() ? 0 : 1);
        tool.commands.push_back(std::move(command));
    }
    return tool;
}

std::optional<int> ToolCommandLine::Parse(const std::vector<std::string>& args, std::ostream& out,
                                          std::ostream& err) {
    // Asked for alone, before the options a tool requires are missed.
    if ((args.size() == 2 && args[0] == "--completion") ||
        (args.size() == 1 && args[0].starts_with("--completion="))) {
        const std::string shell = args.size() == 2 ? args[1] : args[0].substr(13);
        if (shell == "bash" || shell == "zsh") {
            out << (shell == "zsh" ? ZshCompletion(Describe()) : BashCompletion(Describe()));
            return kExitFinished;
        }
    }
    if (const auto misplaced = MisplacedArgument(args))
        return UsageError(err, *misplaced);
    std::vector<const char*> argv = {text_.name.c_str()};
    for (const std::string& arg : args)
        argv.push_back(arg.c_str());
    try {
        app_.parse(static_cast<int>(argv.size()), argv.data());
    } catch (const CLI::CallForHelp&) {
        // The help of the command given, as "TOOL COMMAND", or else the whole tool's.
        ToolDescription tool = Describe();
        for (const CLI::App* given : app_.get_subcommands())
            for (ToolDescription& command : tool.commands)
                if (command.name == given->get_name()) {
                    command.name = tool.name + " " + command.name;
                    // Listed as a phrase, shown alone as a sentence.
                    if (!command.summary.empty()) {
                        command.summary[0] = static_cast<char>(
                            std::toupper(static_cast<unsigned char>(command.summary[0])));
                        command.summary += command.summary.ends_with('.') ? "" : ".";
                    }
                    out << FormatHelp(command);
                    return kExitFinished;
                }
        out << FormatHelp(tool);
        return kExitFinished;
    } catch (const CLI::Success& e) { // --version
        return app_.exit(e, out, err);
    } catch (const CLI::ExtrasError&) {
        // In the order given, which the parser's own message reverses.
        std::string words;
        std::size_t count = 0;
        for (const std::string& word : app_.remaining())
            if (word != "--") {
                words += " " + word;
                ++count;
            }
        return UsageError(err,
                          (count == 1 ? "unexpected argument" : "unexpected arguments") + words);
    } catch (const CLI::ParseError& e) {
        if (!emptyOption_.empty())
            return UsageError(err, emptyOption_ + " needs a value");
        if (dynamic_cast<const CLI::RequiredError*>(&e) != nullptr &&
            app_.get_require_subcommand_min() > 0 && app_.get_subcommands().empty())
            return UsageError(err, "a command is needed: " + CommandNames(Describe()));
        return UsageError(err, e.what());
    }
    if (completion_->count() > 0) {
        out << (shell_ == "zsh" ? ZshCompletion(Describe()) : BashCompletion(Describe()));
        return kExitFinished;
    }
    return std::nullopt;
}

std::optional<std::string>
ToolCommandLine::MisplacedArgument(const std::vector<std::string>& args) const {
    const ToolDescription tool = Describe();
    std::vector<std::string> commandNames;
    for (const ToolDescription& command : tool.commands)
        commandNames.push_back(command.name);
    // Options are the tool's until a command is named, then that command's.
    const ToolDescription* scope = &tool;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--") // what follows is positional, whatever it looks like
            break;
        const std::string name = OptionNamed(args[i]);
        if (name.empty()) {
            if (scope != &tool || tool.commands.empty())
                continue;
            const auto named = std::find(commandNames.begin(), commandNames.end(), args[i]);
            if (named == commandNames.end()) {
                const std::string nearest = NearestOption(args[i], commandNames);
                return "unknown command " + args[i] +
                       (nearest.empty() ? "; the commands are " + CommandNames(tool)
                                        : "; did you mean " + nearest + "?");
            }
            scope = &tool.commands[static_cast<std::size_t>(named - commandNames.begin())];
            continue;
        }
        const OptionRow* row = FindOption(*scope, name);
        if (row == nullptr) {
            std::vector<std::string> longNames;
            for (const OptionRow& known : scope->options)
                if (!known.positional)
                    longNames.push_back(known.longName);
            const std::string nearest =
                name.starts_with("--") ? NearestOption(name, longNames) : std::string();
            return "unknown option " + name +
                   (nearest.empty() ? std::string() : "; did you mean " + nearest + "?");
        }
        if (row->value.empty() || args[i].size() > name.size()) // a flag, or "--name=value"
            continue;
        if (i + 1 == args.size())
            return row->longName + " needs a value";
        const std::string next = OptionNamed(args[i + 1]);
        if (!next.empty() && FindOption(*scope, next) != nullptr)
            return row->longName + " needs a value, but " + args[i + 1] + " follows it";
        ++i;
    }
    return std::nullopt;
}

int ToolCommandLine::UsageError(std::ostream& err, const std::string& message) const {
    err << text_.name << ": " << message << "\n"
        << "Run with --help for the options.\n";
    return kExitRejected;
}

} // namespace quorvane::cli
