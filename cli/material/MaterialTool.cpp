#include "cli/material/MaterialTool.h"

#include "cli/common/ExitStatus.h"
#include "cli/common/FileKeys.h"
#include "cli/common/MaterialListing.h"
#include "cli/common/ToolCommandLine.h"
#include "cli/material/MaterialReport.h"
#include "core/base/Units.h"
#include "core/material/MaterialCurves.h"
#include "core/material/MaterialFile.h"
#include "core/material/MaterialLibrary.h"
#include "generated/Version.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <cmath>
#include <map>
#include <ostream>
#include <stdexcept>

namespace quorvane::material {

namespace {

constexpr const char* kToolName = "quorvane-material";
// More rows than any table a person reads or a chart draws.
constexpr int kMostRates = 10000;

// Input the tool refuses; the message says what and where.
class Refused : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

std::filesystem::path MaterialFileOf(const std::string& choice,
                                     const std::vector<std::filesystem::path>& folders) {
    if (choice.empty())
        throw Refused("a material needs a library name or a file");
    if (LooksLikeLibraryName(choice)) {
        if (const auto found = FindLibraryMaterial(choice, folders))
            return *found;
        std::error_code ec;
        if (!std::filesystem::exists(choice, ec))
            throw Refused("no material \"" + choice +
                          "\" in the library (quorvane-material list shows them) and no such "
                          "file");
    }
    return choice;
}

double NumberIn(std::string_view text, std::string_view what) {
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() ||
        !std::isfinite(value))
        throw Refused(std::string(what) + " must be a finite number, not \"" + std::string(text) +
                      "\"");
    return value;
}

// START:STOP:COUNT, rates in 1/s rising, the count 1 to kMostRates.
CurveRates RatesOf(const std::string& text) {
    const std::size_t first = text.find(':');
    const std::size_t second = first == std::string::npos ? first : text.find(':', first + 1);
    if (second == std::string::npos || text.find(':', second + 1) != std::string::npos)
        throw Refused("--shear-rate takes START:STOP:COUNT, not \"" + text + "\"");
    CurveRates rates;
    rates.lowest = NumberIn(std::string_view(text).substr(0, first), "the lowest shear rate");
    rates.highest = NumberIn(std::string_view(text).substr(first + 1, second - first - 1),
                             "the highest shear rate");
    const std::string_view count = std::string_view(text).substr(second + 1);
    const auto [end, error] =
        std::from_chars(count.data(), count.data() + count.size(), rates.count);
    if (count.empty() || error != std::errc() || end != count.data() + count.size() ||
        rates.count < 1 || rates.count > kMostRates)
        throw Refused("the count of shear rates must be a whole number from 1 to " +
                      std::to_string(kMostRates) + ", not \"" + std::string(count) + "\"");
    if (!(rates.lowest > 0) || rates.highest < rates.lowest)
        throw Refused("the shear rates must be above 0 and rise from START to STOP: \"" + text +
                      "\"");
    return rates;
}

int Show(const std::string& choice, const std::string& units,
         const std::vector<std::filesystem::path>& folders, std::ostream& out) {
    const std::filesystem::path file = MaterialFileOf(choice, folders);
    const MaterialData m = ReadMaterialFile(file);
    out << FormatShow(m, file.string(), units == "program" ? ShownUnits::Program : ShownUnits::SI);
    return cli::kExitFinished;
}

int Table(const std::string& choice, const std::vector<std::string>& temperatureTexts,
          const std::string& rateText, const std::string& pressureText, TableFormat format,
          const std::vector<std::filesystem::path>& folders, std::ostream& out) {
    std::vector<double> temperatures;
    for (const std::string& text : temperatureTexts) {
        const double t = NumberIn(text, "a temperature");
        if (!(t > -static_cast<double>(kKelvinOffset)))
            throw Refused("a temperature must be above -273.15 degC, not " + text);
        temperatures.push_back(t);
    }
    CurveRates rates = RatesOf(rateText);
    const double pressureMpa = pressureText.empty() ? 0.0 : NumberIn(pressureText, "--pressure");
    if (pressureMpa < 0)
        throw Refused("--pressure is a gauge pressure in MPa, 0 or above, not " + pressureText);
    rates.pressure = pressureMpa * 1e6 / kPascalPerGramForcePerCm2;

    const std::filesystem::path file = MaterialFileOf(choice, folders);
    const MaterialData m = ReadMaterialFile(file);
    const MaterialCurves curves = ComputeMaterialCurves(m, temperatures, rates);
    if (!curves.gaps.empty()) {
        std::string gaps;
        for (const std::string& gap : curves.gaps)
            gaps += (gaps.empty() ? "" : "; ") + gap;
        throw Refused(file.string() + ": " + gaps);
    }
    out << FormatTable(m, curves, pressureMpa, format);
    return cli::kExitFinished;
}

int Convert(const std::string& input, const std::string& units, const std::string& output,
            std::ostream& err) {
    if (output.empty())
        throw Refused("-o needs the file to write");
    const MaterialData m = ReadMaterialFile(input);
    if (cli::FileKey(output) == cli::FileKey(input))
        throw Refused("-o " + output +
                      " is the material file read; write the converted one "
                      "beside it");
    try {
        WriteMaterialFile(output, m,
                          units == "gf-cm" ? UnitSystem::GramForceCentimetre : UnitSystem::SI);
    } catch (const MaterialFileError& error) {
        err << kToolName << ": " << error.what() << "\n";
        return cli::kExitNotWritten;
    }
    return cli::kExitFinished;
}

} // namespace

int RunMaterialTool(int argc, const char* const* argv,
                    const std::vector<std::filesystem::path>& libraryFolders, std::ostream& out,
                    std::ostream& err) {
    cli::ToolCommandLine commandLine(
        {kToolName,
         "COMMAND [OPTIONS]",
         "Shows what a material says before a run: the library, a material's law, shift and "
         "coefficients, its viscosity at given temperatures and shear rates, and its file in "
         "other units. A material is a library name (as `list` gives it) or a material file.",
         {"\"quorvane-material COMMAND --help\" describes that command alone.",
          "Exit status: 0 done, 2 bad input (the command line, a material that cannot be read, a "
          "temperature outside the material's range), 3 an output that cannot be written."},
         {{"quorvane-material list", "The library's names, laws and shifts."},
          {"quorvane-material show ps-cross-wlf --units program",
           "A material's coefficients in the program's units, with their meanings."},
          {"quorvane-material table melt.toml --temperature 200,230 --shear-rate 1:1000:7 --csv",
           "Viscosity and shear stress of a material file at two temperatures and seven shear "
           "rates, as CSV."}},
         VersionLine(kToolName)});
    using Kind = cli::ValueCompletion::Kind;
    const cli::ValueCompletion materialChoice{Kind::Words, {"*.toml"}, {}, "list", true};
    const cli::ValueCompletion materialFile{Kind::Files, {"*.toml"}, {}, {}, false};

    commandLine.AddCommand(
        "list", "list the library: name, law and shift, the material's own name and its source");

    std::string material;
    std::string units = "si";
    CLI::App* show = commandLine.AddCommand(
        "show", "law, shift, formulas, every coefficient with unit and meaning, thermal values "
                "and source");
    show->add_option("material", material, "library name or material file")
        ->required()
        ->type_name("NAME|FILE")
        ->group(cli::kGroupMaterial);
    show->add_option("--units", units, "units to show the coefficients in")
        ->check(CLI::IsMember({"si", "program"}).description(""))
        ->capture_default_str()
        ->type_name("si|program")
        ->group(cli::kGroupOutput);
    commandLine.Complete("show", "NAME|FILE", materialChoice);
    commandLine.Complete("show", "--units", {Kind::Words, {}, {"si", "program"}, {}, false});

    std::vector<std::string> temperatures;
    std::string rates;
    std::string pressure;
    bool csv = false;
    bool json = false;
    CLI::App* table = commandLine.AddCommand(
        "table", "viscosity (Pa.s and gf.s/cm2) and shear stress (Pa) at shear rates evenly "
                 "spaced on a log scale, per temperature; the window's material chart computes "
                 "the same");
    table->add_option("material", material, "library name or material file")
        ->required()
        ->type_name("NAME|FILE")
        ->group(cli::kGroupMaterial);
    table->option_defaults()->group(cli::kGroupConditions);
    table->add_option("--temperature", temperatures, "temperatures, degC, separated by commas")
        ->required()
        ->delimiter(',')
        ->type_name("T");
    table->add_option("--shear-rate", rates, "lowest and highest shear rate (1/s) and how many")
        ->required()
        ->type_name("START:STOP:COUNT");
    table
        ->add_option("--pressure", pressure,
                     "gauge pressure, MPa, for a viscosity that depends on it (default 0)")
        ->type_name("MPA");
    table->option_defaults()->group(cli::kGroupOutput);
    auto* csvFlag = table->add_flag("--csv", csv, "comma-separated values with a header line");
    table->add_flag("--json", json, "one JSON object with the material and its rows")
        ->excludes(csvFlag);
    commandLine.Complete("table", "NAME|FILE", materialChoice);

    std::string input;
    std::string output;
    std::string fileUnits;
    CLI::App* convert = commandLine.AddCommand(
        "convert", "write a material file again in SI or the program's units");
    convert->add_option("material", input, "material file")
        ->required()
        ->type_name("FILE")
        ->group(cli::kGroupMaterial);
    convert->option_defaults()->group(cli::kGroupOutput);
    convert->add_option("--units", fileUnits, "units of the file written")
        ->required()
        ->check(CLI::IsMember({"si", "gf-cm"}).description(""))
        ->type_name("si|gf-cm");
    convert->add_option("-o,--output", output, "material file to write")
        ->required()
        ->type_name("OUT.toml");
    commandLine.Complete("convert", "FILE", materialFile);
    commandLine.Complete("convert", "--units", {Kind::Words, {}, {"si", "gf-cm"}, {}, false});
    commandLine.Complete("convert", "--output", materialFile);

    if (const auto status = commandLine.Parse(cli::Arguments(argc, argv), out, err))
        return *status;

    int status = cli::kExitFinished;
    try {
        if (commandLine.app().got_subcommand("list"))
            cli::ListMaterials(libraryFolders, kToolName, out, err);
        else if (commandLine.app().got_subcommand(show))
            status = Show(material, units, libraryFolders, out);
        else if (commandLine.app().got_subcommand(table))
            status = Table(material, temperatures, rates, pressure,
                           csv ? TableFormat::Csv : (json ? TableFormat::Json : TableFormat::Text),
                           libraryFolders, out);
        else if (commandLine.app().got_subcommand(convert))
            status = Convert(input, fileUnits, output, err);
    } catch (const Refused& refused) {
        err << kToolName << ": " << refused.what() << "\n";
        return cli::kExitRejected;
    } catch (const MaterialFileError& error) {
        err << kToolName << ": " << error.what() << "\n";
        return cli::kExitRejected;
    }
    out.flush();
    if (!out) {
        err << kToolName << ": the output could not be written\n";
        return cli::kExitNotWritten;
    }
    return status;
}

} // namespace quorvane::material
