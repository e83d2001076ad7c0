#include "cli/common/ToolCommandLine.h"

#include "cli/common/ExitStatus.h"
#include "cli/common/HelpText.h"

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

} // namespace

ToolCommandLine::ToolCommandLine(ToolText text) : text_(std::move(text)), app_(text_.summary) {
    app_.name(text_.name);
    app_.set_help_flag("-h,--help", "print this help and exit")->group(kGroupGeneral);
    app_.set_version_flag("--version", text_.versionLine)
        ->description("print the version and exit")
        ->group(kGroupGeneral);
}

void ToolCommandLine::Complete(const std::string& longName, ValueCompletion completion) {
    completions_[longName] = std::move(completion);
}

ToolDescription ToolCommandLine::Describe() const {
    ToolDescription tool{text_.name, text_.usage, text_.summary, {}, text_.notes, text_.examples};
    for (const CLI::Option* option : app_.get_options()) {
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
        if (const auto known = completions_.find(row.longName); known != completions_.end())
            row.completion = known->second;
        tool.options.push_back(std::move(row));
    }
    // The general options last, whatever was declared after them.
    std::stable_partition(tool.options.begin(), tool.options.end(),
                          [](const OptionRow& row) { return row.group != kGroupGeneral; });
    return tool;
}

std::optional<int> ToolCommandLine::Parse(const std::vector<std::string>& args, std::ostream& out,
                                          std::ostream& err) {
    std::vector<const char*> argv = {text_.name.c_str()};
    for (const std::string& arg : args)
        argv.push_back(arg.c_str());
    try {
        app_.parse(static_cast<int>(argv.size()), argv.data());
    } catch (const CLI::CallForHelp&) {
        out << FormatHelp(Describe());
        return kExitFinished;
    } catch (const CLI::Success& e) { // --version
        return app_.exit(e, out, err);
    } catch (const CLI::ParseError& e) {
        return UsageError(err, e.what());
    }
    return std::nullopt;
}

int ToolCommandLine::UsageError(std::ostream& err, const std::string& message) const {
    err << text_.name << ": " << message << "\n"
        << "Run with --help for the options.\n";
    return kExitRejected;
}

} // namespace quorvane::cli
