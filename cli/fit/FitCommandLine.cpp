#include "cli/fit/FitCommandLine.h"

#include "charts/FitChart.h"
#include "cli/common/ExitStatus.h"
#include "core/fit/MaterialFit.h"
#include "core/fit/Measurements.h"
#include "generated/Version.h"

#include <CLI/CLI.hpp>

#include <ostream>
#include <vector>

namespace quorvane::fit {

namespace {

constexpr const char* kToolName = "quorvane-fit";

template <typename Definition>
std::vector<std::string> Names(std::span<const Definition* const> definitions) {
    std::vector<std::string> names;
    for (const Definition* d : definitions)
        names.emplace_back(d->name);
    return names;
}

// "--name=" with nothing after the "=" is the option with an empty value, as "--name ''" is;
// the parser would otherwise take it for a missing value.
std::vector<std::string> SplitEmptyValues(int argc, const char* const* argv) {
    std::vector<std::string> args;
    for (int i = argc - 1; i >= 1; --i) { // CLI11 takes its arguments in reverse order
        const std::string_view arg = argv[i];
        if (arg.starts_with("--") && arg.size() > 3 && arg.find('=') == arg.size() - 1) {
            args.emplace_back();
            args.emplace_back(arg.substr(0, arg.size() - 1));
        } else {
            args.emplace_back(arg);
        }
    }
    return args;
}

// Refuses an empty value before any other check of the option: most often an unset shell
// variable, which must not stand for the default ("--t-ref ''" once fitted at 0 degC).
// `emptyOption` records which option had it, for the message.
CLI::Validator NotEmpty(std::string name, std::string& emptyOption) {
    return CLI::Validator(
        [name = std::move(name), &emptyOption](std::string& value) -> std::string {
            if (!value.empty())
                return {};
            if (emptyOption.empty())
                emptyOption = name;
            return "needs a value";
        },
        "");
}

std::string DataHelp() {
    std::string text = "CSV of measurements with a header:";
    for (const MeasurementColumns& c : kMeasurementColumns)
        text += std::string(&c == &kMeasurementColumns.front() ? " " : "; or ") +
                std::string(kTemperatureColumn) + " (degC), " + std::string(c.rateColumn) + " (" +
                std::string(c.rateUnit) + "), " + std::string(c.viscosityColumn) + " (Pa.s)";
    return text + ", the latter taken through the Cox-Merz rule";
}

} // namespace

ParsedFitCommandLine ParseFitCommandLine(int argc, const char* const* argv, std::ostream& out,
                                         std::ostream& err) {
    FitRequest request;
    double tRef = 0;
    const std::vector<std::string> laws = Names(FittableLaws());
    const std::vector<std::string> shifts = Names(FittableShifts());

    CLI::App app{"Fits a material to rheometer measurements: one least-squares fit of a law and "
                 "a temperature shift to all temperatures at once. Writes the material file "
                 "(SI units) and prints the fitted coefficients with 95 % intervals, the RMS "
                 "relative error and what the data do not pin down.",
                 kToolName};
    app.footer("Exit status: 0 written, 2 bad input, 3 the material or the plot cannot be "
               "written, 4 the fit did not converge.");
    app.add_option("data", request.data, DataHelp())->required()->type_name("DATA.csv");
    app.add_option("--law", request.law, "law of shear thinning")
        ->required()
        ->check(CLI::IsMember(laws))
        ->type_name("LAW");
    app.add_option("--shift", request.shift, "temperature shift (none: data at one temperature)")
        ->required()
        ->check(CLI::IsMember(shifts))
        ->type_name("KIND");
    auto* tRefOption =
        app.add_option("--t-ref", tRef,
                       "reference temperature of the shift, degC (default: the middle measured "
                       "temperature)")
            ->type_name("T");
    app.add_option("-o,--output", request.output, "material file to write")
        ->required()
        ->type_name("MATERIAL.toml");
    app.add_option("--plot", request.plot,
                   "chart of the fit to write: viscosity against rate, measured and fitted per "
                   "temperature, the master curve and the residuals; SVG or PNG by the name's "
                   "extension")
        ->type_name("FIT.svg|FIT.png");
    app.add_option("--name", request.name,
                   "name of the material (default: the law, the shift and the data file)")
        ->type_name("TEXT");
    app.add_option("--max-iterations", request.maxIterations,
                   "cap on the iterations of the fit from each starting point")
        ->check(CLI::PositiveNumber)
        ->capture_default_str()
        ->type_name("N");
    app.add_flag("--force", request.force,
                 "write the material even when the fitted curves miss the measurements by more "
                 "than 100 % (RMS)");
    app.set_version_flag("--version", VersionLine(kToolName));

    std::string emptyOption;
    for (CLI::Option* option : app.get_options()) {
        if (option->get_expected_min() == 0)
            continue; // a flag: --help, --version
        const std::string name =
            option->get_positional() ? "the measurement file" : option->get_name();
        option->transform(NotEmpty(name, emptyOption)); // first of the option's checks
    }

    ParsedFitCommandLine parsed;
    try {
        std::vector<std::string> reversed = SplitEmptyValues(argc, argv);
        app.parse(reversed);
    } catch (const CLI::Success& e) { // --help or --version
        parsed.exitStatus = app.exit(e, out, err);
        return parsed;
    } catch (const CLI::ParseError& e) {
        if (!emptyOption.empty())
            err << kToolName << ": " << emptyOption << " needs a value\n";
        else
            err << kToolName << ": " << e.what() << "\n";
        err << "Run with --help for the options.\n";
        parsed.exitStatus = cli::kExitRejected;
        return parsed;
    }
    if (tRefOption->count() > 0) {
        if (request.shift == "none") {
            err << kToolName
                << ": --t-ref needs a shift: without one the data are at one temperature, "
                   "which is their reference\n";
            parsed.exitStatus = cli::kExitRejected;
            return parsed;
        }
        request.tRef = tRef;
    }
    if (!request.plot.empty() && !PlotFormatOf(request.plot)) {
        err << kToolName << ": the plot must be named .svg or .png: " << request.plot << "\n";
        parsed.exitStatus = cli::kExitRejected;
        return parsed;
    }
    parsed.request = std::move(request);
    return parsed;
}

} // namespace quorvane::fit
