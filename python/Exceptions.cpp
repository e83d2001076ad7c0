#include "python/Exceptions.h"

#include "core/GoalSeek.h"
#include "core/ResultReader.h"
#include "core/base/Errors.h"
#include "core/base/LongJob.h"
#include "core/fit/FitErrors.h"
#include "core/material/MaterialFile.h"

#include <array>
#include <exception>
#include <string_view>

namespace py = pybind11;

namespace quorvane::python {

namespace {

struct ClassRow {
    FaultClass kind;
    const char* name;
    const char* base;    // a class of this module, or "" for Error
    const char* builtin; // a builtin exception the class also derives from, or ""
    const char* doc;
};

// Every class, each after its bases.
constexpr std::array<ClassRow, 12> kClasses = {{
    {FaultClass::RejectedInput, "RejectedInput", "", "ValueError",
     "An input the program refuses; the message is the one the window shows."},
    {FaultClass::MaterialError, "MaterialError", "RejectedInput", "",
     "A material that cannot be used: unknown name, unreadable or invalid file."},
    {FaultClass::FitInputError, "FitInputError", "RejectedInput", "",
     "Measurements or fit options that cannot be fitted."},
    {FaultClass::FileNotCreated, "FileNotCreated", "", "OSError",
     "The result file could not be created; nothing was computed."},
    {FaultClass::OutputFailed, "OutputFailed", "", "OSError",
     "Writing the result file failed; the file keeps what was written."},
    {FaultClass::ArithmeticFault, "ArithmeticFault", "", "ArithmeticError",
     "Division by zero, invalid operation or overflow during the march."},
    {FaultClass::NotConverged, "NotConverged", "", "",
     "An iteration (or a search) passed its cap without meeting its tolerance."},
    {FaultClass::OutsideModelRange, "OutsideModelRange", "", "",
     "The melt left the range where its material model is defined."},
    {FaultClass::ResultFileError, "ResultFileError", "", "ValueError",
     "A file that cannot be read as a finished result file."},
    {FaultClass::FitFailed, "FitFailed", "", "", "The fit did not converge from any start."},
    {FaultClass::TargetNotReached, "TargetNotReached", "", "",
     "No value in the range searched reaches the target."},
    {FaultClass::SearchRunFault, "SearchRunFault", "", "",
     "A run of a search faulted; the message names the value and the fault."},
}};

const ClassRow& RowOf(FaultClass kind) {
    for (const ClassRow& row : kClasses)
        if (row.kind == kind)
            return row;
    throw std::logic_error("an exception class without its row");
}

// Sets the Python error of class `kind` with its message and attributes: the station of a run's
// fault, the line of a file that cannot be read (0 when none applies).
void Raise(FaultClass kind, const std::string& message, const std::string& detail, int station,
           int line = 0) {
    const py::object cls = py::module_::import("quorvane").attr(RowOf(kind).name);
    const std::string text = detail.empty() ? message : message + " (" + detail + ")";
    py::object error = cls(text);
    error.attr("message") = message;
    error.attr("detail") = detail;
    error.attr("station") = station;
    error.attr("line") = line;
    PyErr_SetObject(cls.ptr(), error.ptr());
}

FaultClass ClassOfSearch(GoalSeekError::Kind kind) {
    switch (kind) {
    case GoalSeekError::Kind::BadRequest:
        return FaultClass::RejectedInput;
    case GoalSeekError::Kind::NotReached:
        return FaultClass::TargetNotReached;
    case GoalSeekError::Kind::RunFault:
        return FaultClass::SearchRunFault;
    case GoalSeekError::Kind::NotConverged:
        return FaultClass::NotConverged;
    }
    return FaultClass::NotConverged;
}

void Translate(std::exception_ptr thrown) {
    try {
        std::rethrow_exception(thrown);
    } catch (const Fault& fault) {
        Raise(fault.kind(), fault.message(), fault.detail(), fault.station());
    } catch (const ArithmeticFault& fault) {
        Raise(FaultClass::ArithmeticFault, fault.what(), {}, fault.station());
    } catch (const NonConvergence& fault) {
        Raise(FaultClass::NotConverged, fault.what(), {}, fault.station());
    } catch (const OutsideModelRange& fault) {
        Raise(FaultClass::OutsideModelRange, fault.what(), {}, fault.station());
    } catch (const OutputError& error) {
        Raise(FaultClass::OutputFailed, error.what(), {}, 0);
    } catch (const MaterialFileError& error) {
        Raise(FaultClass::MaterialError, error.what(), {}, 0, error.line());
    } catch (const ResultReadError& error) {
        Raise(FaultClass::ResultFileError, error.what(), {}, 0, error.line());
    } catch (const FitInputError& error) {
        Raise(FaultClass::FitInputError, error.what(), {}, 0, error.line());
    } catch (const FitFailure& error) {
        Raise(FaultClass::FitFailed, error.what(), {}, 0);
    } catch (const GoalSeekError& error) {
        Raise(ClassOfSearch(error.kind()), error.what(), {}, 0);
    } catch (const std::invalid_argument& error) {
        // A value the core refuses beyond the window's checks (a material's coefficient).
        Raise(FaultClass::RejectedInput, error.what(), {}, 0);
    } catch (const JobCancelled& cancelled) {
        PyErr_SetString(PyExc_KeyboardInterrupt, cancelled.what());
    }
}

} // namespace

Fault::Fault(FaultClass kind, std::string message, std::string detail, int station)
    : std::runtime_error(detail.empty() ? message : message + " (" + detail + ")"), kind_(kind),
      message_(std::move(message)), detail_(std::move(detail)), station_(station) {}

Fault FaultOf(const RunOutcome& outcome) {
    const auto kind = [&outcome] {
        switch (outcome.status) {
        case RunStatus::Finished:
        case RunStatus::Rejected:
            return FaultClass::RejectedInput;
        case RunStatus::FileNotCreated:
            return FaultClass::FileNotCreated;
        case RunStatus::OutputError:
            return FaultClass::OutputFailed;
        case RunStatus::ArithmeticFault:
            return FaultClass::ArithmeticFault;
        case RunStatus::NoConvergence:
            return FaultClass::NotConverged;
        case RunStatus::OutsideModelRange:
            return FaultClass::OutsideModelRange;
        }
        return FaultClass::RejectedInput;
    }();
    return Fault(kind, outcome.message, outcome.detail, outcome.faultStation);
}

void BindExceptions(py::module_& module) {
    const py::object error = py::reinterpret_steal<py::object>(PyErr_NewExceptionWithDoc(
        "quorvane.Error", "Every error the module raises.", PyExc_Exception, nullptr));
    module.attr("Error") = error;
    const py::module_ builtins = py::module_::import("builtins");
    for (const ClassRow& row : kClasses) {
        py::tuple bases =
            std::string_view(row.builtin).empty()
                ? py::make_tuple(
                      module.attr(std::string_view(row.base).empty() ? "Error" : row.base))
                : py::make_tuple(
                      module.attr(std::string_view(row.base).empty() ? "Error" : row.base),
                      builtins.attr(row.builtin));
        const std::string qualified = std::string("quorvane.") + row.name;
        PyObject* cls = PyErr_NewExceptionWithDoc(qualified.c_str(), row.doc, bases.ptr(), nullptr);
        if (cls == nullptr)
            throw py::error_already_set();
        module.attr(row.name) = py::reinterpret_steal<py::object>(cls);
    }
    py::register_exception_translator(&Translate);
}

} // namespace quorvane::python
