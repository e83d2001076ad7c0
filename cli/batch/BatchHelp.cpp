#include "cli/batch/BatchHelp.h"

#include "core/DerivedResults.h"

namespace quorvane::batch {

namespace {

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

} // namespace

std::string OptionHelp(const InputField& option) {
    std::string text(option.meaning);
    if (!option.unit.empty())
        text += " (" + std::string(option.unit) + ")";
    return text;
}

std::string BatchHelpFooter() {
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

} // namespace quorvane::batch
