#include "cli/batch/BatchHelp.h"

#include "core/DerivedResults.h"

namespace quorvane::batch {

std::vector<std::string> ResultNames() {
    std::vector<std::string> names;
    for (const DerivedQuantity& quantity : kDerivedQuantities)
        names.emplace_back(quantity.name);
    return names;
}

std::string OptionHelp(const InputField& option) {
    std::string text(option.meaning);
    if (!option.unit.empty())
        text += " (" + std::string(option.unit) + ")";
    return text;
}

std::vector<std::string> BatchHelpNotes() {
    std::string names = " ";
    for (const std::string& name : ResultNames())
        names += " " + name;
    return {
        "Exit status: 0 finished, 2 rejected input, 3 result file cannot be written, 4 "
        "arithmetic fault, no convergence, or a goal seek that does not reach its target or whose "
        "runs fail; a study returns the worst of its cases. A study stopped by Ctrl+C or SIGTERM "
        "finishes the cases running, marks the others \"interrupted\" in the summary and exits "
        "with 130 or 143.",
        "On success each case prints one line on stdout (on stderr with --json -), in case "
        "order:",
        "  FILE: N stations, inlet pressure P kgf/cm2, outlet average temperature T degC",
        "The summary has one line per case in case order: row, output, status, message, one "
        "column per input option (the value the case ran with), material, the results and the "
        "run time. The JSON has one object per case: row, output, status, message, stations, "
        "solver_settings, inputs, material, results and notes.",
        "The results (summary columns, JSON keys and --target names), the unit last:",
        names,
        "A goal seek (--solve-for) and a grid check (--grid-check) run a single case; their runs "
        "use solver tolerances a million times tighter than a default run, whose results differ "
        "by about a tenth of a percent.",
    };
}

std::vector<cli::Example> BatchHelpExamples() {
    return {
        {"quorvane-batch --flow-rate 120 -o faster.txt",
         "One case, the flow rate changed from the default."},
        {"quorvane-batch --sweep flow-rate=80:120:5 -o r.txt --summary sweep.csv",
         "Five cases in parallel, r_001.txt to r_005.txt, one summary line each."},
        {"quorvane-batch --solve-for flow-rate --target inlet_pressure_kgf_cm2=80",
         "The flow rate that an inlet pressure of 80 kgf/cm2 carries."},
    };
}

} // namespace quorvane::batch
