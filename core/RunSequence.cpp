#include "core/RunSequence.h"

#include "core/Errors.h"
#include "core/FloatingPoint.h"
#include "core/FlowSolver.h"
#include "core/InputFields.h"
#include "core/ResultFile.h"

namespace quorvane {

namespace {

// The first text that does not convert, named by its field's option, for a front end that can
// say more than the window's message does.
std::string WhichTextIsNotANumber(const FieldTexts& texts, char decimalSeparator) {
    for (const InputField& field : kInputFields) {
        const std::string& text = texts[static_cast<std::size_t>(field.field)];
        if (field.kind == FieldKind::Real && !ParseReal(text, decimalSeparator))
            return std::string(field.option) + ": \"" + text + "\" is not taken as a number";
        if (field.kind == FieldKind::Count && !ParseCount(text))
            return std::string(field.option) + ": \"" + text + "\" is not taken as a whole number";
    }
    return {};
}

} // namespace

RunOutcome RunFromTexts(const FieldTexts& texts, char decimalSeparator, CalculationInputs& inputs) {
    if (!ReadCalculationInputs(texts, decimalSeparator, inputs)) {
        RunOutcome outcome;
        outcome.status = RunStatus::Rejected;
        outcome.message = kInputNotCorrectMessage;
        outcome.detail = WhichTextIsNotANumber(texts, decimalSeparator);
        return outcome;
    }
    if (const auto message = ValidateCalculationInputs(inputs)) {
        RunOutcome outcome;
        outcome.status = RunStatus::Rejected;
        outcome.message = *message;
        return outcome;
    }
    return RunValidated(inputs, decimalSeparator);
}

RunOutcome RunValidated(const CalculationInputs& inputs, char decimalSeparator,
                        const SolverSettings& settings) {
    RunOutcome outcome;
    try {
        // Without a head there is nothing to append to: a run whose file cannot be created
        // ends here rather than computing a result nobody can keep. The file stays open and
        // locked for this run until its body is written.
        std::string reason;
        std::optional<OutputFile> file = WriteInputEcho(inputs, decimalSeparator, reason);
        if (!file) {
            outcome.status = RunStatus::FileNotCreated;
            outcome.message = kFileCannotOpenMessage;
            outcome.detail = inputs.SaveFileName + ": " + reason;
            return outcome;
        }
        MarchResult march = SolveSlitFlow(inputs, settings);
        outcome.viscosityEvaluations = march.viscosityEvaluations;
        outcome.notes = std::move(march.notes);
        outcome.flow = std::move(march.flow);
        outcome.averageTemperature = FlowAveragedTemperature(*march.table);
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
    }
    return outcome;
}

} // namespace quorvane
