#include "cli/batch/BatchOptions.h"

#include "cli/batch/CasesFile.h"
#include "cli/batch/GoalSeekCase.h"
#include "cli/batch/Study.h"
#include "core/DerivedResults.h"
#include "generated/Version.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <ostream>

namespace quorvane::batch {

namespace {

std::string Describe(const InputField& option) {
    std::string text(option.meaning);
    if (!option.unit.empty())
        text += " (" + std::string(option.unit) + ")";
    return text;
}

// "--name=" with nothing after the "=" is the option with an empty value, as "--name ''" is;
// the parser would otherwise take it for a missing value.
std::vector<std::string> SplitEmptyValues(int argc, const char* const* argv) {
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

// A whole number from `lowest` to `highest`, with a message that says so.
CLI::Validator WholeNumber(std::uintmax_t lowest, std::uintmax_t highest) {
    return CLI::Validator(
        [=](std::string& text) -> std::string {
            std::uintmax_t value = 0;
            const auto parsed = std::from_chars(text.data(), text.data() + text.size(), value);
            if (text.empty() || parsed.ec != std::errc{} ||
                parsed.ptr != text.data() + text.size() || value < lowest || value > highest)
                return "expected a whole number from " + std::to_string(lowest) + " to " +
                       std::to_string(highest) + ", not \"" + text + "\"";
            return "";
        },
        "", "whole number");
}

// The names of the derived results, wrapped into indented lines.
std::string ResultNames() {
    constexpr std::size_t kWidth = 96;
    std::string text;
    std::string line = " ";
    for (const DerivedQuantity& quantity : kDerivedQuantities) {
        if (line.size() + 1 + quantity.name.size() > kWidth) {
            text += line + "\n";
            line = " ";
        }
        line += " " + std::string(quantity.name);
    }
    return text + line + "\n";
}

std::string Footer() {
    return "Exit status: 0 finished, 2 rejected input, 3 result file cannot be written, "
           "4 arithmetic fault, no convergence, or a goal seek that does not reach its target or "
           "whose runs fail; a study returns the worst of its cases. A study stopped by Ctrl+C "
           "or SIGTERM finishes the cases running, marks the others \"interrupted\" in the "
           "summary and exits with 130 or 143.\n"
           "On success each case prints one line on stdout (on stderr with --json -), in case "
           "order:\n"
           "  FILE: N stations, inlet pressure P kgf/cm2, outlet average temperature T degC\n"
           "The summary has one line per case in case order: row, output, status, message, one "
           "column per input option (the value the case ran with), material, the results and "
           "the run time. The JSON has one object per case: row, output, status, message, "
           "stations, solver_settings, inputs, material, results and notes.\n"
           "The results (summary columns, JSON keys and --target names), the unit last:\n" +
           ResultNames() +
           "A goal seek (--solve-for) and a grid check (--grid-check) run a single case; their "
           "runs use solver tolerances a million times tighter than a default run, whose "
           "results differ by about a tenth of a percent.";
}

int UsageError(std::ostream& err, const std::string& message) {
    err << "quorvane-batch: " << message << "\n"
        << "Run with --help for the options.\n";
    return 2;
}

} // namespace

ParsedCommandLine ParseCommandLine(int argc, const char* const* argv, char decimalSeparator,
                                   std::ostream& out, std::ostream& err) {
    BatchRequest request;
    request.texts = DefaultFieldTexts(decimalSeparator);

    CLI::App app{"Runs the slit-flow calculation without a window: one case from the options, "
                 "or a parameter study from a cases file, a sweep or random draws.",
                 "quorvane-batch"};
    app.footer(Footer());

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
    auto* sweep =
        app.add_option("--sweep", request.sweep,
                       "cases varying one option linearly from START to STOP; result files are "
                       "named from --output with a suffix _001, _002, ...; a count option "
                       "must step by whole numbers")
            ->type_name("NAME=START:STOP:COUNT")
            ->excludes(cases);
    auto* vary = app.add_option("--vary", request.vary,
                                "an uncertainty study: draw option NAME from normal:MEAN:SD, "
                                "uniform:LO:HI or lognormal:MEDIAN:GSD in each of --samples cases "
                                "(repeat for several options); files are numbered as in a sweep")
                     ->type_name("NAME=DISTRIBUTION:A:B")
                     ->allow_extra_args(false)
                     ->excludes(cases)
                     ->excludes(sweep);
    auto* samples = app.add_option("--samples", request.samples,
                                   "cases of the uncertainty study; case i draws from a generator "
                                   "seeded with the seed and i, so shards and resumed studies "
                                   "draw the same cases")
                        ->type_name("N")
                        ->check(WholeNumber(1, kMaxCases));
    auto* seed = app.add_option("--seed", request.seed, "seed of the uncertainty study's draws")
                     ->capture_default_str()
                     ->type_name("S")
                     ->check(WholeNumber(0, UINT64_MAX));
    std::string shardText;
    auto* shard = app.add_option("--shard", shardText,
                                 "run only cases K, K+N, K+2N, ... of the study (numbered from 1) "
                                 "with the rows and file names of the whole study, so that N "
                                 "machines share it; join their summaries with --merge-summaries")
                      ->type_name("K/N");
    app.add_flag("--resume", request.resume,
                 "skip cases whose result file is already finished with the same inputs, told "
                 "by the earlier --summary's lines (or, without one, by a head that reads back "
                 "exactly); their lines are read back from that summary or the files");
    auto* summary =
        app.add_option("--summary", request.summaryFile,
                       "CSV file with one line per case, written in case order as the cases finish")
            ->type_name("FILE");
    auto* json =
        app.add_option("--json", request.jsonFile,
                       "JSON Lines file with one object per case (output, status, message, "
                       "inputs, material, results, notes), written in case order as the cases "
                       "finish; - for stdout, the lines otherwise printed there then going to "
                       "stderr")
            ->type_name("FILE");
    std::string solveForText;
    std::string targetText;
    std::string betweenText;
    auto* solveFor =
        app.add_option("--solve-for", solveForText,
                       "goal seek: find the value of this numeric input (flow-rate, slit-opening, "
                       "wall-temperature-1, ...) at which the result of --target is reached; "
                       "writes the solution's result file and prints the value, the result "
                       "reached and the runs made")
            ->type_name("OPTION");
    auto* target = app.add_option("--target", targetText,
                                  "the result the goal seek must reach, named as in the summary "
                                  "(inlet_pressure_kgf_cm2=80, outlet_average_temperature_c=287), "
                                  "to 1e-6 of the value")
                       ->type_name("NAME=VALUE");
    auto* between = app.add_option("--between", betweenText,
                                   "search the goal seek's input between LO and HI; without it the "
                                   "search widens outward from the input's value until the target "
                                   "lies between two runs")
                        ->type_name("LO:HI");
    auto* gridCheck =
        app.add_flag("--grid-check", request.gridCheck,
                     "also run the case with doubled layers and with doubled height divisions, "
                     "and estimate the discretisation error of the inlet pressure and the outlet "
                     "average temperature and their extrapolated values; warns when an error "
                     "exceeds 1 % of the pressure drop or of the temperature rise");
    auto* material =
        app.add_option("--material", request.material,
                       "the melt: a library name (--list-materials) or a material file (TOML); its "
                       "thermal properties replace the defaults of --density, --specific-heat and "
                       "--conductivity, but not values given on the command line")
            ->type_name("NAME|FILE");
    app.add_flag("--list-materials", request.listMaterials,
                 "list the library's materials (name, law, description, source) and exit; "
                 "with --json, one JSON object per material with every coefficient");
    app.set_version_flag("--version", VersionLine("quorvane-batch"));
    app.add_option("-j,--jobs", request.jobs,
                   "cases run at the same time (default: one per core; at most " +
                       std::to_string(kWorkersPerCore) + " per core are used)")
        ->check(WholeNumber(1, UINT32_MAX))
        ->type_name("N");
    auto* merge = app.add_option("--merge-summaries", request.merge,
                                 "join the summaries of a study's shards into OUT, in row order, "
                                 "and exit")
                      ->type_name("OUT PART")
                      ->expected(2, -1);

    ParsedCommandLine parsed;
    const std::vector<std::string> args = SplitEmptyValues(argc, argv);
    std::vector<const char*> pointers = {argc > 0 ? argv[0] : "quorvane-batch"};
    for (const std::string& arg : args)
        pointers.push_back(arg.c_str());
    try {
        // An option that needs a value takes the next argument even when it starts with a
        // minus sign, so "--shift-bb -18.58" reads like "--shift-bb=-18.58".
        app.parse(static_cast<int>(pointers.size()), pointers.data());
    } catch (const CLI::Success& e) { // --help or --version
        parsed.exitStatus = app.exit(e, out, err);
        return parsed;
    } catch (const CLI::ParseError& e) {
        parsed.exitStatus = UsageError(err, e.what());
        return parsed;
    }

    // An empty value is most often an unset shell variable: refused, not taken for "none".
    for (CLI::Option* option :
         {cases, sweep, summary, material, shard, json, solveFor, target, between})
        if (option->count() > 0 && option->as<std::string>().empty()) {
            parsed.exitStatus = UsageError(err, option->get_name() + " needs a value");
            return parsed;
        }
    for (const auto* values : {&request.vary, &request.merge})
        for (const std::string& value : *values)
            if (value.empty()) {
                parsed.exitStatus =
                    UsageError(err, (values == &request.vary ? "--vary" : "--merge-summaries") +
                                        std::string(" needs a value"));
                return parsed;
            }
    if (merge->count() > 0) {
        for (const CLI::Option* option : app.get_options())
            if (option != merge && option->count() > 0) {
                parsed.exitStatus =
                    UsageError(err, "--merge-summaries takes no other option, but " +
                                        option->get_name() + " was given");
                return parsed;
            }
    }
    if (vary->count() > 0 && samples->count() == 0) {
        parsed.exitStatus = UsageError(err, "--vary needs --samples N");
        return parsed;
    }
    if ((samples->count() > 0 || seed->count() > 0) && vary->count() == 0) {
        parsed.exitStatus = UsageError(err, "--samples and --seed need --vary");
        return parsed;
    }
    if (shard->count() > 0) {
        if (!request.isStudy()) {
            parsed.exitStatus =
                UsageError(err, "--shard needs a study (--cases, --sweep or --vary)");
            return parsed;
        }
        try {
            request.shard = ParseShard(shardText);
        } catch (const CasesError& error) {
            parsed.exitStatus = UsageError(err, error.what());
            return parsed;
        }
    }
    for (const CLI::Option* needsSolveFor : {target, between})
        if (needsSolveFor->count() > 0 && solveFor->count() == 0) {
            parsed.exitStatus =
                UsageError(err, needsSolveFor->get_name() + " needs --solve-for OPTION");
            return parsed;
        }
    if (solveFor->count() > 0 && target->count() == 0) {
        parsed.exitStatus = UsageError(err, "--solve-for needs --target NAME=VALUE");
        return parsed;
    }
    if (solveFor->count() > 0 && gridCheck->count() > 0) {
        parsed.exitStatus = UsageError(
            err, "--solve-for and --grid-check run apart: check the grid of the solution in a "
                 "run of its own");
        return parsed;
    }
    for (const CLI::Option* single : {solveFor, gridCheck}) {
        if (single->count() == 0)
            continue;
        if (request.isStudy()) {
            parsed.exitStatus = UsageError(
                err, single->get_name() +
                         " runs a single case, not a study (--cases, --sweep or --vary)");
            return parsed;
        }
        if (request.resume) {
            parsed.exitStatus = UsageError(err, "--resume is for studies; " + single->get_name() +
                                                    " always runs its case");
            return parsed;
        }
    }
    if (solveFor->count() > 0) {
        try {
            request.goalSeek = ParseGoalSeek(
                solveForText, targetText,
                between->count() > 0 ? std::optional<std::string>(betweenText) : std::nullopt,
                decimalSeparator);
        } catch (const GoalSeekError& error) {
            parsed.exitStatus = UsageError(err, error.what());
            return parsed;
        }
    }
    for (const InputField& option : kInputFields)
        if (fieldOptions[static_cast<std::size_t>(option.field)]->count() > 0)
            request.explicitFields.push_back(option.field);
    parsed.request = std::move(request);
    return parsed;
}

} // namespace quorvane::batch
