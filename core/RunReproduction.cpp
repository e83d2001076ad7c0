#include "core/RunReproduction.h"

#include "core/GeometryRun.h"
#include "core/ResultFile.h"

#include <exception>

namespace quorvane {

std::optional<RunReproduction> ReproduceRun(const ResultContents& contents,
                                            std::string_view bytes) {
    // The head does not echo the file's name; any name passes the test, and nothing is written.
    CalculationInputs inputs = contents.inputs;
    inputs.SaveFileName = "-";
    if (ValidateCalculationInputs(inputs))
        return std::nullopt;
    try {
        const MarchResult run = SolveRunFlow(inputs);
        const double average = OutletAverageTemperature(run);
        RunReproduction reproduction;
        const std::string head = FormatInputEcho(inputs, contents.decimalSeparator);
        const std::string body = FormatResultTables(*run.table, average, contents.decimalSeparator);
        reproduction.exact = bytes.size() == head.size() + body.size() &&
                             bytes.substr(0, head.size()) == head &&
                             bytes.substr(head.size()) == body;
        reproduction.results = ComputeDerivedResults(inputs, *run.table, run.flow, average);
        reproduction.notes = run.notes;
        return reproduction;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace quorvane
