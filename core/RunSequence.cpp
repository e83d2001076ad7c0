#include "core/RunSequence.h"

#include "core/FlowSolver.h"
#include "core/GeometryRun.h"
#include "core/MaterialNotes.h"
#include "core/ResultFile.h"
#include "core/base/Errors.h"
#include "core/base/FloatingPoint.h"

#include <filesystem>
#include <optional>
#include <system_error>

namespace quorvane {

RunOutcome RunFromTexts(const FieldTexts& texts, char decimalSeparator, CalculationInputs& inputs,
                        const MarchWatch& watch) {
    if (auto rejected = ReadValidCalculationInputs(texts, decimalSeparator, inputs)) {
        RunOutcome outcome;
        outcome.status = RunStatus::Rejected;
        outcome.message = rejected->message;
        outcome.detail = std::move(rejected->detail);
        return outcome;
    }
    return RunValidated(inputs, decimalSeparator, {}, watch);
}

RunOutcome RunValidated(const CalculationInputs& inputs, char decimalSeparator,
                        const SolverSettings& settings, const MarchWatch& watch) {
    RunOutcome outcome;
    std::optional<OutputFile> file;
    try {
        // Without a head there is nothing to append to: a run whose file cannot be created
        // ends here rather than computing a result nobody can keep. The file stays open and
        // locked for this run until its body is written.
        std::string reason;
        file = WriteInputEcho(inputs, decimalSeparator, reason);
        if (!file) {
            outcome.status = RunStatus::FileNotCreated;
            outcome.message = kFileCannotOpenMessage;
            outcome.detail = inputs.SaveFileName + ": " + reason;
            return outcome;
        }
        MarchResult march = SolveRunFlow(inputs, settings, watch);
        outcome.viscosityEvaluations = march.viscosityEvaluations;
        outcome.notes = std::move(march.notes);
        for (RunNote& note : MaterialNotes(inputs, *march.table, march.flow))
            outcome.notes.push_back(std::move(note));
        outcome.flow = std::move(march.flow);
        outcome.averageTemperature = OutletAverageTemperature(march);
        ThrowIfArithmeticFault(march.table->stationCount());
        outcome.table = std::move(march.table);
        WriteResultTables(*file, *outcome.table, outcome.averageTemperature, decimalSeparator);
    } catch (const ArithmeticFault& fault) {
        outcome.status = RunStatus::ArithmeticFault;
        outcome.message = fault.what();
        outcome.faultStation = fault.station();
        outcome.table.reset();
    } catch (const NonConvergence& fault) {
        outcome.status = RunStatus::NoConvergence;
        outcome.message = fault.what();
        outcome.faultStation = fault.station();
        outcome.table.reset();
    } catch (const OutsideModelRange& fault) {
        outcome.status = RunStatus::OutsideModelRange;
        outcome.message = fault.what();
        outcome.faultStation = fault.station();
        outcome.table.reset();
    } catch (const OutputError& error) {
        outcome.status = RunStatus::OutputError;
        outcome.message = error.what();
    } catch (const JobCancelled&) {
        // A head without a body would read as a run that failed: a stopped run leaves no file.
        if (file) {
            const std::string path = file->path();
            file.reset();
            std::error_code ignored;
            std::filesystem::remove(path, ignored);
        }
        throw;
    }
    return outcome;
}

} // namespace quorvane
