#include "cli/BatchOptions.h"

#include "generated/Version.h"

#include <CLI/CLI.hpp>

#include <ostream>

namespace quorvane::batch {

namespace {

std::string Describe(const InputField& option) {
    std::string text(option.meaning);
    if (!option.unit.empty())
        text += " (" + std::string(option.unit) + ")";
    return text;
}

} // namespace

ParsedCommandLine ParseCommandLine(int argc, const char* const* argv, char decimalSeparator,
                                   std::ostream& out, std::ostream& err) {
    BatchRequest request;
    request.texts = DefaultFieldTexts(decimalSeparator);

    CLI::App app{"Runs the slit-flow calculation without a window: one case from the options, "
                 "or a parameter study from a cases file or a sweep.",
                 "quorvane-batch"};
    app.footer("Exit status: 0 finished, 2 rejected input, 3 result file cannot be written, "
               "4 arithmetic fault or no convergence; a study returns the worst of its cases.\n"
               "On success each case prints one line on stdout:\n"
               "  FILE: N stations, inlet pressure P kgf/cm2, outlet average temperature T degC");

    std::array<CLI::Option*, kFieldCount> fieldOptions{};
    for (const InputField& option : kInputFields) {
        const std::string longName = "--" + std::string(option.option);
        const std::string names = option.field == Field::SaveFileName ? "-o," + longName : longName;
        fieldOptions[static_cast<std::size_t>(option.field)] = app.add_option(
            names, request.texts[static_cast<std::size_t>(option.field)], Describe(option));
        fieldOptions[static_cast<std::size_t>(option.field)]->capture_default_str()->type_name(
            option.kind == FieldKind::Count  ? "COUNT"
            : option.kind == FieldKind::Text ? "FILE"
                                             : "NUMBER");
    }

    auto* cases =
        app.add_option(
               "--cases", request.casesFile,
               "CSV file of cases: a header of option names without dashes "
               "(output names each result file), one case per row; rows are numbered from 1, "
               "the first case after the header")
            ->type_name("FILE");
    app.add_option("--sweep", request.sweep,
                   "cases varying one option linearly from START to STOP; result files are "
                   "named from --output with a suffix _001, _002, ...")
        ->type_name("NAME=START:STOP:COUNT")
        ->excludes(cases);
    app.add_option("--summary", request.summaryFile,
                   "CSV file with one line per case: row, output, status, message, inlet "
                   "pressure, outlet average temperature, maximum temperature, run time")
        ->type_name("FILE");
    app.add_option("--material", request.material,
                   "the melt: a library name (--list-materials) or a material file (TOML); its "
                   "thermal properties replace the defaults of --density, --specific-heat and "
                   "--conductivity, but not values given on the command line")
        ->type_name("NAME|FILE");
    app.add_flag("--list-materials", request.listMaterials,
                 "list the library's materials (name, law, description, source) and exit");
    app.set_version_flag("--version", VersionLine("quorvane-batch"));
    app.add_option("-j,--jobs", request.jobs, "cases run at the same time (default: one per core)")
        ->check(CLI::PositiveNumber)
        ->type_name("N");
    ParsedCommandLine parsed;
    try {
        // An option that needs a value takes the next argument even when it starts with a
        // minus sign, so "--shift-bb -18.58" reads like "--shift-bb=-18.58".
        app.parse(argc, argv);
    } catch (const CLI::Success& e) { // --help or --version
        parsed.exitStatus = app.exit(e, out, err);
        return parsed;
    } catch (const CLI::ParseError& e) {
        err << "quorvane-batch: " << e.what() << "\n"
            << "Run with --help for the options.\n";
        parsed.exitStatus = 2;
        return parsed;
    }
    for (const InputField& option : kInputFields)
        if (fieldOptions[static_cast<std::size_t>(option.field)]->count() > 0)
            request.explicitFields.push_back(option.field);
    parsed.request = std::move(request);
    return parsed;
}

} // namespace quorvane::batch
