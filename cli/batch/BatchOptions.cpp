#include "cli/batch/BatchOptions.h"

#include "cli/batch/Batch.h"
#include "cli/batch/BatchHelp.h"
#include "cli/batch/CasesFile.h"
#include "cli/batch/GoalSeekCase.h"
#include "cli/common/ToolCommandLine.h"
#include "core/StudyRunner.h"
#include "core/base/ParseNumber.h"
#include "generated/Version.h"

#include <algorithm>
#include <optional>
#include <ostream>

namespace quorvane::batch {

namespace {

// The report's units, as the window's settings keep them (UnitsKey).
const std::vector<std::string> kReportUnits = {"program", "si-mpa", "si-bar"};

// One of `words`, with a message that lists them; an empty text is left to EmptyValue, which
// says it needs a value.
CLI::Validator OneOf(const std::vector<std::string>& words) {
    return CLI::Validator(
        [words](std::string& text) -> std::string {
            if (text.empty() || std::find(words.begin(), words.end(), text) != words.end())
                return "";
            std::string list;
            for (std::size_t k = 0; k < words.size(); ++k)
                list += (k == 0 ? "" : k + 1 == words.size() ? " or " : ", ") + words[k];
            return "expected " + list + ", not \"" + text + "\"";
        },
        "", "one of");
}

// A whole number from `lowest` to `highest`, with a message that says so.
CLI::Validator WholeNumber(std::uintmax_t lowest, std::uintmax_t highest) {
    return CLI::Validator(
        [=](std::string& text) -> std::string {
            const std::optional<std::uintmax_t> value = ParseInteger<std::uintmax_t>(text);
            if (!value || *value < lowest || *value > highest)
                return "expected a whole number from " + std::to_string(lowest) + " to " +
                       std::to_string(highest) + ", not \"" + text + "\"";
            return "";
        },
        "", "whole number");
}

// The options looked at once the command line is parsed, and the texts of those read then.
struct Options {
    std::array<CLI::Option*, kFieldCount> fields{};
    CLI::Option* cases = nullptr;
    CLI::Option* sweep = nullptr;
    CLI::Option* vary = nullptr;
    CLI::Option* samples = nullptr;
    CLI::Option* seed = nullptr;
    CLI::Option* shard = nullptr;
    CLI::Option* summary = nullptr;
    CLI::Option* json = nullptr;
    CLI::Option* report = nullptr;
    CLI::Option* reportUnits = nullptr;
    CLI::Option* solveFor = nullptr;
    CLI::Option* target = nullptr;
    CLI::Option* between = nullptr;
    CLI::Option* gridCheck = nullptr;
    CLI::Option* material = nullptr;
    CLI::Option* caseFile = nullptr;
    CLI::Option* merge = nullptr;
    std::string shardText;
    std::string solveForText;
    std::string targetText;
    std::string betweenText;
};

// The group of a field's option in the help: the material's properties, the result file, or
// the case's other inputs.
const char* FieldGroup(Field field) {
    if (field == Field::SaveFileName)
        return cli::kGroupOutput;
    if (IsBuiltInMaterialField(field) || field == Field::Density || field == Field::SpecificHeat ||
        field == Field::ThermalConductivity)
        return cli::kGroupMaterial;
    return cli::kGroupInputs;
}

// One option per input field, named as kInputFields names it.
void AddFieldOptions(CLI::App& app, BatchRequest& request, Options& options) {
    for (const InputField& option : kInputFields) {
        const std::string longName = "--" + std::string(option.option);
        const std::string names = option.field == Field::SaveFileName ? "-o," + longName : longName;
        CLI::Option*& added = options.fields[static_cast<std::size_t>(option.field)];
        added = app.add_option(names, request.texts[static_cast<std::size_t>(option.field)],
                               OptionHelp(option));
        added->capture_default_str()->type_name(option.kind == FieldKind::Count  ? "COUNT"
                                                : option.kind == FieldKind::Text ? "FILE"
                                                                                 : "NUMBER");
        added->group(FieldGroup(option.field));
    }
}

// The cases of a study, its shards, its resumption and its outputs.
void AddStudyOptions(CLI::App& app, BatchRequest& request, Options& options) {
    app.option_defaults()->group(cli::kGroupStudies);
    options.cases =
        app.add_option(
               "--cases", request.casesFile,
               "CSV file of cases: a header of option names without dashes "
               "(output names each result file), one case per row; rows are numbered from 1, "
               "the first case after the header")
            ->type_name("FILE");
    options.sweep =
        app.add_option("--sweep", request.sweep,
                       "cases varying one option linearly from START to STOP; result files are "
                       "named from --output with a suffix _001, _002, ...; a count option "
                       "must step by whole numbers")
            ->type_name("NAME=START:STOP:COUNT")
            ->excludes(options.cases);
    options.vary =
        app.add_option("--vary", request.vary,
                       "an uncertainty study: draw option NAME from normal:MEAN:SD, "
                       "uniform:LO:HI or lognormal:MEDIAN:GSD in each of --samples cases "
                       "(repeat for several options); files are numbered as in a sweep")
            ->type_name("NAME=DISTRIBUTION:A:B")
            ->allow_extra_args(false)
            ->excludes(options.cases)
            ->excludes(options.sweep);
    options.samples = app.add_option("--samples", request.samples,
                                     "cases of the uncertainty study; case i draws from a "
                                     "generator seeded with the seed and i, so shards and "
                                     "resumed studies draw the same cases")
                          ->type_name("N")
                          ->check(WholeNumber(1, kMaxCases));
    options.seed = app.add_option("--seed", request.seed, "seed of the uncertainty study's draws")
                       ->capture_default_str()
                       ->type_name("S")
                       ->check(WholeNumber(0, UINT64_MAX));
    options.shard =
        app.add_option("--shard", options.shardText,
                       "run only cases K, K+N, K+2N, ... of the study (numbered from 1) "
                       "with the rows and file names of the whole study, so that N "
                       "machines share it; join their summaries with --merge-summaries")
            ->type_name("K/N");
    app.add_flag("--resume", request.resume,
                 "skip cases whose result file is already finished with the same inputs, told "
                 "by the earlier --summary's lines (or, without one, by a head that reads back "
                 "exactly); their lines are read back from that summary or the files");
    options.summary =
        app.add_option("--summary", request.summaryFile,
                       "CSV file with one line per case, written in case order as the cases finish")
            ->type_name("FILE")
            ->group(cli::kGroupOutput);
    options.json =
        app.add_option("--json", request.jsonFile,
                       "JSON Lines file with one object per case (output, status, message, "
                       "inputs, material, results, notes), written in case order as the cases "
                       "finish; - for stdout, the lines otherwise printed there then going to "
                       "stderr")
            ->type_name("FILE")
            ->group(cli::kGroupOutput);
    options.report =
        app.add_option("--report", request.reportFile,
                       "also write the single case's report as a PDF: its results and inputs, "
                       "its material, its notes and its charts, as the window's File > Export "
                       "report... writes it (no display needed); not for studies")
            ->type_name("FILE.pdf")
            ->group(cli::kGroupOutput);
    options.reportUnits =
        app.add_option("--report-units", request.reportUnits,
                       "the units of the report's results and charts, as the window's Units: "
                       "program (kgf/cm2, cm/s, cal/s), si-mpa or si-bar (MPa or bar, m/s, W); "
                       "the inputs keep the program's units, as the result file has them")
            ->capture_default_str()
            ->check(OneOf(kReportUnits))
            ->type_name("UNITS")
            ->group(cli::kGroupOutput);
    app.add_flag("--create-folders", request.createFolders,
                 "create the folders of the result files, the summary and the JSON file that "
                 "do not exist (a study otherwise refuses them before its first case)")
        ->group(cli::kGroupOutput);
}

// The goal seek and the grid check of the single case.
void AddSingleCaseOptions(CLI::App& app, BatchRequest& request, Options& options) {
    app.option_defaults()->group(cli::kGroupAnswers);
    options.solveFor =
        app.add_option("--solve-for", options.solveForText,
                       "goal seek: find the value of this numeric input (flow-rate, slit-opening, "
                       "wall-temperature-1, ...) at which the result of --target is reached; "
                       "writes the solution's result file and prints the value, the result "
                       "reached and the runs made")
            ->type_name("OPTION");
    options.target =
        app.add_option("--target", options.targetText,
                       "the result the goal seek must reach, named as in the summary "
                       "(inlet_pressure_kgf_cm2=80, outlet_average_temperature_c=287), "
                       "to 1e-6 of the value")
            ->type_name("NAME=VALUE");
    options.between =
        app.add_option("--between", options.betweenText,
                       "search the goal seek's input between LO and HI; without it the "
                       "search widens outward from the input's value until the target "
                       "lies between two runs")
            ->type_name("LO:HI");
    options.gridCheck =
        app.add_flag("--grid-check", request.gridCheck,
                     "also run the case with doubled layers and with doubled height divisions, "
                     "and estimate the discretisation error of the inlet pressure and the outlet "
                     "average temperature and their extrapolated values; warns when an error "
                     "exceeds 1 % of the pressure drop or of the temperature rise");
}

// The material, the library listing, the version, the workers and the merge of summaries.
void AddToolOptions(CLI::App& app, BatchRequest& request, Options& options) {
    app.option_defaults()->group(cli::kGroupMaterial);
    options.material =
        app.add_option("--material", request.material,
                       "the melt: a library name (--list-materials) or a material file (TOML); its "
                       "thermal properties replace the defaults of --density, --specific-heat and "
                       "--conductivity, but not values given on the command line")
            ->type_name("NAME|FILE");
    options.caseFile =
        app.add_option("--case", request.caseFile,
                       "a case the window saved (TOML): its fields and its material; the options "
                       "given beside it win")
            ->type_name("FILE");
    app.add_flag("--list-materials", request.listMaterials,
                 "list the library's materials (name, law, description, source) and exit; "
                 "with --json, one JSON object per material with every coefficient");
    app.option_defaults()->group(cli::kGroupStudies);
    app.add_option("-j,--jobs", request.jobs,
                   "cases run at the same time (default: one per core; at most " +
                       std::to_string(kWorkersPerCore) + " per core are used)")
        ->check(WholeNumber(1, UINT32_MAX))
        ->type_name("N");
    options.merge = app.add_option("--merge-summaries", request.merge,
                                   "join the summaries of a study's shards into OUT, in row "
                                   "order, and exit")
                        ->type_name("OUT PART")
                        ->expected(2, -1);
    app.option_defaults()->group(cli::kGroupGeneral);
    CLI::Option* quiet =
        app.add_flag("-q,--quiet", request.quiet,
                     "print only errors and, after a study, its tally; files are written as ever");
    app.add_flag("-v,--verbose", request.verbose,
                 "print every finished case's line even when a progress line is drawn on the "
                 "terminal")
        ->excludes(quiet);
}

// What the shells offer for the values of the options.
void AddCompletions(cli::ToolCommandLine& commandLine) {
    using Kind = cli::ValueCompletion::Kind;
    std::vector<std::string> numeric, sought;
    for (const InputField& field : kInputFields) {
        if (field.kind == FieldKind::Text)
            continue;
        numeric.push_back(std::string(field.option) + "=");
        if (field.kind == FieldKind::Real) // a goal seek varies a number continuously
            sought.emplace_back(field.option);
    }
    std::vector<std::string> targets;
    for (const std::string& name : ResultNames())
        targets.push_back(name + "=");
    const cli::ValueCompletion anyFile{Kind::Files, {}, {}, {}, false};
    const cli::ValueCompletion csvFiles{Kind::Files, {"*.csv"}, {}, {}, false};
    commandLine.Complete("--output", anyFile);
    commandLine.Complete("--json", anyFile);
    commandLine.Complete("--report", {Kind::Files, {"*.pdf"}, {}, {}, false});
    commandLine.Complete("--report-units", {Kind::Words, {}, kReportUnits, {}, false});
    commandLine.Complete("--summary", csvFiles);
    commandLine.Complete("--cases", csvFiles);
    commandLine.Complete("--merge-summaries", csvFiles);
    commandLine.Complete("--sweep", {Kind::Words, {}, numeric, {}, false});
    commandLine.Complete("--vary", {Kind::Words, {}, numeric, {}, false});
    commandLine.Complete("--solve-for", {Kind::Words, {}, sought, {}, false});
    commandLine.Complete("--target", {Kind::Words, {}, targets, {}, false});
    commandLine.Complete("--material", {Kind::Words, {"*.toml"}, {}, "--list-materials", true});
}

using Refusal = std::optional<std::string>; // a usage error's message

// An option given with an empty value: most often an unset shell variable, refused rather than
// taken for "none".
Refusal EmptyValue(const BatchRequest& request, const Options& options) {
    for (const CLI::Option* option :
         {options.cases, options.sweep, options.summary, options.material, options.caseFile,
          options.shard, options.json, options.report, options.reportUnits, options.solveFor,
          options.target, options.between})
        if (option->count() > 0 && option->as<std::string>().empty())
            return option->get_name() + " needs a value";
    for (const auto* values : {&request.vary, &request.merge})
        for (const std::string& value : *values)
            if (value.empty())
                return (values == &request.vary ? "--vary" : "--merge-summaries") +
                       std::string(" needs a value");
    return std::nullopt;
}

// Wall temperatures that do not fit the geometry given: a tube has one wall, the other
// geometries two.
Refusal WallsMisfit(const BatchRequest& request, const Options& options) {
    const auto given = [&](Field field) {
        return options.fields[static_cast<std::size_t>(field)]->count() > 0;
    };
    const std::string& geometry = request.texts[static_cast<std::size_t>(Field::Geometry)];
    const std::optional<GapShape> shape = GapShapeFromOption(geometry);
    if (!shape)
        return "--geometry must be slit, tapered-slit, tube or annulus, not \"" + geometry + "\"";
    if (*shape == GapShape::Tube &&
        (given(Field::WallTemperature1) || given(Field::WallTemperature2)))
        return std::string("a tube has one wall, round its axis: give its temperature with "
                           "--wall-temperature; --wall-temperature-1 and --wall-temperature-2 "
                           "are the two walls of a slit or an annulus");
    if (*shape != GapShape::Tube && given(Field::WallTemperature))
        return std::string("--wall-temperature is a tube's one wall; ") +
               (*shape == GapShape::Annulus ? "an " : "a ") + GapShapeName(*shape) +
               " has two walls: give --wall-temperature-1 and --wall-temperature-2";
    return std::nullopt;
}

// Options of a merge or a study that need, or exclude, others.
Refusal StudyMisfit(const CLI::App& app, const Options& options) {
    if (options.merge->count() > 0) {
        for (const CLI::Option* option : app.get_options())
            if (option != options.merge && option->count() > 0)
                return "--merge-summaries takes no other option, but " + option->get_name() +
                       " was given";
    }
    if (options.vary->count() > 0 && options.samples->count() == 0)
        return "--vary needs --samples N";
    if ((options.samples->count() > 0 || options.seed->count() > 0) && options.vary->count() == 0)
        return "--samples and --seed need --vary";
    return std::nullopt;
}

// --shard K/N, of a study only.
Refusal ReadShard(BatchRequest& request, const Options& options) {
    if (options.shard->count() == 0)
        return std::nullopt;
    if (!request.isStudy())
        return "--shard needs a study (--cases, --sweep or --vary)";
    try {
        request.shard = ParseShard(options.shardText);
    } catch (const CasesError& error) {
        return error.what();
    }
    return std::nullopt;
}

// The goal seek's and the grid check's options, which run a single case.
Refusal SingleCaseMisfit(const BatchRequest& request, const Options& options) {
    for (const CLI::Option* needsSolveFor : {options.target, options.between})
        if (needsSolveFor->count() > 0 && options.solveFor->count() == 0)
            return needsSolveFor->get_name() + " needs --solve-for OPTION";
    if (options.solveFor->count() > 0 && options.target->count() == 0)
        return "--solve-for needs --target NAME=VALUE";
    if (options.solveFor->count() > 0 && options.gridCheck->count() > 0)
        return "--solve-for and --grid-check run apart: check the grid of the solution in a "
               "run of its own";
    if (options.reportUnits->count() > 0 && options.report->count() == 0)
        return std::string("--report-units needs --report FILE.pdf");
    if (options.report->count() > 0 && request.isStudy())
        return std::string("--report writes the report of a single case, not of a study "
                           "(--cases, --sweep or --vary): run the case wanted on its own "
                           "with --report");
    if (options.report->count() > 0 && options.gridCheck->count() > 0)
        return std::string("--report and --grid-check run apart: the report is of the case's "
                           "run; check its grid in a run of its own");
    for (const CLI::Option* single : {options.solveFor, options.gridCheck}) {
        if (single->count() == 0)
            continue;
        if (request.isStudy())
            return single->get_name() +
                   " runs a single case, not a study (--cases, --sweep or --vary)";
        if (request.resume)
            return "--resume is for studies; " + single->get_name() + " always runs its case";
    }
    return std::nullopt;
}

// --solve-for OPTION --target NAME=VALUE [--between LO:HI].
Refusal ReadGoalSeek(BatchRequest& request, const Options& options, char decimalSeparator) {
    if (options.solveFor->count() == 0)
        return std::nullopt;
    try {
        request.goalSeek = ParseGoalSeek(options.solveForText, options.targetText,
                                         options.between->count() > 0
                                             ? std::optional<std::string>(options.betweenText)
                                             : std::nullopt,
                                         decimalSeparator);
    } catch (const GoalSeekError& error) {
        return error.what();
    }
    return std::nullopt;
}

} // namespace

ParsedCommandLine ParseCommandLine(int argc, const char* const* argv, char decimalSeparator,
                                   std::ostream& out, std::ostream& err) {
    BatchRequest request;
    request.texts = DefaultFieldTexts(decimalSeparator);

    cli::ToolCommandLine commandLine(
        {kToolName, "[OPTIONS]",
         "Runs the slit-flow calculation without a window: one case from the options, or a "
         "parameter study from a cases file, a sweep or random draws.",
         BatchHelpNotes(), BatchHelpExamples(), VersionLine(kToolName)});
    CLI::App& app = commandLine.app();
    Options options;
    AddFieldOptions(app, request, options);
    AddStudyOptions(app, request, options);
    AddSingleCaseOptions(app, request, options);
    AddToolOptions(app, request, options);

    AddCompletions(commandLine);

    ParsedCommandLine parsed;
    // An option that needs a value takes the next argument even when it starts with a minus
    // sign, so "--shift-bb -18.58" reads like "--shift-bb=-18.58".
    if (const auto status = commandLine.Parse(cli::Arguments(argc, argv), out, err)) {
        parsed.exitStatus = *status;
        return parsed;
    }

    // In this order, so that a command line with several faults is told the first.
    Refusal refusal = EmptyValue(request, options);
    if (!refusal)
        refusal = WallsMisfit(request, options);
    if (!refusal)
        refusal = StudyMisfit(app, options);
    if (!refusal)
        refusal = ReadShard(request, options);
    if (!refusal)
        refusal = SingleCaseMisfit(request, options);
    if (!refusal)
        refusal = ReadGoalSeek(request, options, decimalSeparator);
    if (refusal) {
        parsed.exitStatus = commandLine.UsageError(err, *refusal);
        return parsed;
    }
    for (const InputField& option : kInputFields)
        if (options.fields[static_cast<std::size_t>(option.field)]->count() > 0)
            request.explicitFields.push_back(option.field);
    parsed.request = std::move(request);
    return parsed;
}

} // namespace quorvane::batch
