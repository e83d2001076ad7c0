#include "cli/fit/FitCommandLine.h"

#include "charts/FitChart.h"
#include "cli/common/ExitStatus.h"
#include "cli/common/ToolCommandLine.h"
#include "core/base/ParseNumber.h"
#include "core/fit/MaterialFit.h"
#include "core/fit/Measurements.h"
#include "generated/Version.h"

#include <ostream>
#include <vector>

namespace quorvane::fit {

namespace {

constexpr const char* kToolName = "quorvane-fit";

// More iterations from one starting point than any fit of a few dozen points needs; the cap
// keeps the range the option states short.
constexpr int kMostIterations = 100000;

template <typename Definition>
std::vector<std::string> Names(std::span<const Definition* const> definitions) {
    std::vector<std::string> names;
    for (const Definition* d : definitions)
        names.emplace_back(d->name);
    return names;
}

std::string DataHelp() {
    std::string text = "CSV of measurements with a header:";
    for (const MeasurementColumns& c : kMeasurementColumns) {
        text += std::string(&c == &kMeasurementColumns.front() ? " " : "; or ") +
                std::string(kTemperatureColumn) + " (degC), ";
        if (!c.rateColumn.empty())
            text += std::string(c.rateColumn) + " (" + std::string(c.rateUnit) + "), ";
        text += std::string(c.viscosityColumn) + " (Pa.s)";
        if (c.kind == MeasurementKind::Oscillatory)
            text += ", taken through the Cox-Merz rule";
        if (c.kind == MeasurementKind::ZeroShear)
            text += ", which fix eta0 and the shift only: hold the law's other coefficients "
                    "with --hold";
    }
    return text;
}

std::string Listed(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names)
        text += (text.empty() ? "" : ", ") + name;
    return text;
}

} // namespace

ParsedFitCommandLine ParseFitCommandLine(int argc, const char* const* argv, std::ostream& out,
                                         std::ostream& err) {
    FitRequest request;
    double tRef = 0;
    const std::vector<std::string> laws = Names(FittableLaws());
    const std::vector<std::string> shifts = Names(FittableShifts());

    cli::ToolCommandLine commandLine(
        {kToolName,
         "DATA.csv --law LAW --shift KIND -o MATERIAL.toml [OPTIONS]",
         "Fits a material to rheometer measurements: one least-squares fit of a law and a "
         "temperature shift to all temperatures at once. Writes the material file (SI units) "
         "and prints the fitted coefficients with 95 % intervals, the RMS relative error and "
         "what the data do not pin down.",
         {"Exit status: 0 written, 2 bad input, 3 the material or the plot cannot be written, 4 "
          "the fit did not converge."},
         {{"quorvane-fit data.csv --law cross --shift wlf -o melt.toml --plot fit.svg",
           "A Cross law with a WLF shift fitted to measurements at several temperatures, with a "
           "chart of the fit."},
          {"quorvane-fit data.csv --law power-law --shift none -o melt.toml",
           "A power law fitted to measurements at one temperature."},
          {"quorvane-fit eta0.csv --law cross --shift wlf --hold n=0.25 --hold tau_star=30000 -o "
           "melt.toml",
           "Zero-shear viscosities (columns temperature, zero_shear_viscosity) fix eta0 and the "
           "shift; the shear thinning comes from the held n and tau_star."}},
         VersionLine(kToolName)});
    CLI::App& app = commandLine.app();
    app.add_option("data", request.data, DataHelp())
        ->required()
        ->type_name("DATA.csv")
        ->group(cli::kGroupInputs);
    app.option_defaults()->group(cli::kGroupMaterial);
    app.add_option("--law", request.law, "law of shear thinning: " + Listed(laws))
        ->required()
        ->check(CLI::IsMember(laws).description(""))
        ->type_name("LAW");
    app.add_option("--shift", request.shift,
                   "temperature shift (none: data at one temperature): " + Listed(shifts))
        ->required()
        ->check(CLI::IsMember(shifts).description(""))
        ->type_name("KIND");
    auto* tRefOption =
        app.add_option("--t-ref", tRef,
                       "reference temperature of the shift, degC (default: the middle measured "
                       "temperature)")
            ->type_name("T");
    app.add_option("--name", request.name,
                   "name of the material (default: the law, the shift and the data file)")
        ->type_name("TEXT");
    app.add_option("--max-iterations", request.maxIterations,
                   "cap on the iterations of the fit from each starting point")
        ->check(CLI::Range(1, kMostIterations).description(""))
        ->capture_default_str()
        ->type_name("N");
    std::vector<std::string> holds;
    app.add_option("--hold", holds,
                   "hold a coefficient of the law or the shift at a value instead of fitting it, "
                   "in SI units as a material file gives it (--hold n=0.3); may be repeated; "
                   "zero-shear data need every coefficient of the law but eta0 held")
        ->type_name("NAME=VALUE")
        ->take_all();
    app.option_defaults()->group(cli::kGroupOutput);
    app.add_option("-o,--output", request.output, "material file to write")
        ->required()
        ->type_name("MATERIAL.toml");
    app.add_option("--plot", request.plot,
                   "chart of the fit to write: viscosity against rate, measured and fitted per "
                   "temperature, the master curve and the residuals (zero-shear viscosity "
                   "against temperature for zero-shear data); SVG or PNG by the name's "
                   "extension")
        ->type_name("FIT.svg|FIT.png");
    app.add_flag("--force", request.force,
                 "write the material even when the fitted curves miss the measurements by more "
                 "than 100 % (RMS)");

    using Kind = cli::ValueCompletion::Kind;
    commandLine.Complete("DATA.csv", {Kind::Files, {"*.csv"}, {}, {}, false});
    commandLine.Complete("--law", {Kind::Words, {}, laws, {}, false});
    commandLine.Complete("--shift", {Kind::Words, {}, shifts, {}, false});
    commandLine.Complete("--output", {Kind::Files, {"*.toml"}, {}, {}, false});
    commandLine.Complete("--plot", {Kind::Files, {"*.svg", "*.png"}, {}, {}, false});
    commandLine.RefuseEmptyValues("the measurement file");

    ParsedFitCommandLine parsed;
    if (const auto status = commandLine.Parse(cli::Arguments(argc, argv), out, err)) {
        parsed.exitStatus = *status;
        return parsed;
    }
    for (const std::string& hold : holds) {
        const std::size_t equals = hold.find('=');
        const std::optional<double> value =
            equals == std::string::npos ? std::nullopt
                                        : ParseDouble(std::string_view(hold).substr(equals + 1),
                                                      {.plusSign = true, .finiteOnly = true});
        if (equals == 0 || !value) {
            err << kToolName << ": --hold needs NAME=VALUE with a number, not " << hold << "\n";
            parsed.exitStatus = cli::kExitRejected;
            return parsed;
        }
        request.held.emplace_back(hold.substr(0, equals), *value);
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
