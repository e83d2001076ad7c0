#include "python/Runs.h"

#include "core/DerivedResults.h"
#include "core/FlowSolver.h"
#include "core/GeometryRun.h"
#include "core/InputFields.h"
#include "core/MaterialNotes.h"
#include "core/ResultFile.h"
#include "core/ResultReader.h"
#include "core/RunSequence.h"
#include "core/base/FloatingPoint.h"
#include "python/Exceptions.h"
#include "python/Materials.h"
#include "python/RunInputs.h"

#include <pybind11/numpy.h>
#include <pybind11/stl.h>

#include <memory>

namespace py = pybind11;

namespace quorvane::python {

namespace {

// One run's result, or what a result file read back tells of one.
struct Result {
    CalculationInputs inputs;
    DerivedResults results;
    RunNotes notes;
    std::string output; // the result file written or read; empty when none
    double averageTemperature = 0;
    // A run's whole table (every node of every station); empty for a file read back.
    std::shared_ptr<const StationTable> table;
    // A file read back: its rows and its bytes.
    std::optional<ResultContents> contents;
    std::string bytes;

    int nodeCount() const { return table ? table->nodeCount() : contents->nodeCount(); }
    int stationCount() const { return table ? table->stationCount() : contents->stationCount(); }
};

using ResultPointer = std::shared_ptr<const Result>;

// The march of a validated record with no file, as a run that writes one makes it.
Result RunInMemory(const CalculationInputs& inputs) {
    ClearArithmeticFlags();
    MarchResult march = SolveRunFlow(inputs);
    const double average = OutletAverageTemperature(march);
    ThrowIfArithmeticFault(march.table->stationCount());
    Result result;
    result.inputs = inputs;
    result.averageTemperature = average;
    result.results = ComputeDerivedResults(inputs, *march.table, march.flow, average);
    result.notes = std::move(march.notes);
    for (RunNote& note : MaterialNotes(inputs, *march.table, march.flow))
        result.notes.push_back(std::move(note));
    result.table = std::move(march.table);
    return result;
}

Result RunToFile(const CalculationInputs& inputs) {
    RunOutcome outcome = RunValidated(inputs, '.');
    if (outcome.status != RunStatus::Finished)
        throw FaultOf(outcome);
    Result result;
    result.inputs = inputs;
    result.output = inputs.SaveFileName;
    result.averageTemperature = outcome.averageTemperature;
    result.results =
        ComputeDerivedResults(inputs, *outcome.table, outcome.flow, outcome.averageTemperature);
    result.notes = std::move(outcome.notes);
    result.table = std::move(outcome.table);
    return result;
}

ResultPointer Run(py::kwargs keywords) {
    py::dict arguments(keywords);
    const RunRequest request = TakeRunRequest(arguments);
    RefuseUnknownKeywords(arguments, "run");
    auto result = std::make_shared<Result>();
    {
        py::gil_scoped_release release;
        *result = request.writesFile ? RunToFile(request.inputs) : RunInMemory(request.inputs);
    }
    return result;
}

ResultPointer ReadResult(py::object path) {
    const std::string name =
        py::str(py::module_::import("os").attr("fspath")(path)).cast<std::string>();
    auto result = std::make_shared<Result>();
    {
        py::gil_scoped_release release;
        result->bytes = ReadResultBytes(name);
        result->contents = ParseResultFile(result->bytes);
        result->inputs = result->contents->inputs;
        result->averageTemperature = result->contents->averageTemperature;
        result->results = DerivedResultsOfFile(*result->contents);
        result->output = name;
    }
    return result;
}

std::string FileBytes(const Result& result) {
    if (!result.table)
        return result.bytes;
    return FormatInputEcho(result.inputs, '.') +
           FormatResultTables(*result.table, result.averageTemperature, '.');
}

// The names of the station table's columns, as the result file has them.
std::vector<std::string> StationColumns(int nodeCount) {
    std::vector<std::string> names{"z_cm"};
    const auto nodes = ProfileColumnNodes(nodeCount);
    for (const int node : nodes)
        names.push_back("temperature_node_" + std::to_string(node) + "_c");
    for (const int node : nodes)
        names.push_back("velocity_node_" + std::to_string(node) + "_cm_s");
    names.push_back("pressure_kgf_cm2");
    return names;
}

py::array_t<double> Stations(const Result& result) {
    const int stations = result.stationCount();
    const auto nodes = ProfileColumnNodes(result.nodeCount());
    py::array_t<double> array({stations, static_cast<int>(layout::kStationColumnCount)});
    auto cell = array.mutable_unchecked<2>();
    for (int s = 0; s < stations; ++s) {
        if (result.table) {
            const StationTable& t = *result.table;
            cell(s, 0) = t.z(s + 1);
            for (std::size_t k = 0; k < nodes.size(); ++k) {
                cell(s, 1 + static_cast<py::ssize_t>(k)) = t.temperature(nodes[k], s + 1);
                cell(s, 6 + static_cast<py::ssize_t>(k)) = t.velocity(nodes[k], s + 1);
            }
            cell(s, 11) = t.pressure(s + 1);
        } else {
            const ResultStationRow& row = result.contents->stations[static_cast<std::size_t>(s)];
            cell(s, 0) = row.z;
            for (std::size_t k = 0; k < nodes.size(); ++k) {
                cell(s, 1 + static_cast<py::ssize_t>(k)) = row.temperature[k];
                cell(s, 6 + static_cast<py::ssize_t>(k)) = row.velocity[k];
            }
            cell(s, 11) = row.pressure;
        }
    }
    return array;
}

// Temperature or velocity at every node of every station (stations x nodes); None for a file
// read back, which prints five nodes a station.
py::object Field2D(const Result& result, bool velocity) {
    if (!result.table)
        return py::none();
    const StationTable& t = *result.table;
    py::array_t<double> array({t.stationCount(), t.nodeCount()});
    auto cell = array.mutable_unchecked<2>();
    for (int s = 1; s <= t.stationCount(); ++s)
        for (int n = 1; n <= t.nodeCount(); ++n)
            cell(s - 1, n - 1) = velocity ? t.velocity(n, s) : t.temperature(n, s);
    return array;
}

py::array_t<double> Outlet(const Result& result, bool velocity) {
    const int nodes = result.nodeCount();
    py::array_t<double> array(nodes);
    auto cell = array.mutable_unchecked<1>();
    for (int n = 1; n <= nodes; ++n) {
        if (result.table)
            cell(n - 1) = velocity ? result.table->velocity(n, result.table->stationCount())
                                   : result.table->temperature(n, result.table->stationCount());
        else {
            const ResultExitRow& row = result.contents->exitRows[static_cast<std::size_t>(n - 1)];
            cell(n - 1) = velocity ? row.velocity : row.temperature;
        }
    }
    return array;
}

py::array_t<double> Positions(const Result& result) {
    const int nodes = result.nodeCount();
    py::array_t<double> array(nodes);
    auto cell = array.mutable_unchecked<1>();
    for (int n = 1; n <= nodes; ++n)
        cell(n - 1) = result.inputs.SlitOpening * (n - 1) / (nodes - 1);
    return array;
}

py::dict ResultsDict(const DerivedResults& results) {
    py::dict values;
    for (const DerivedQuantity& quantity : kDerivedQuantities)
        values[py::str(std::string(quantity.name))] = results.*quantity.member;
    return values;
}

std::string RunDoc() {
    std::string doc =
        "run(**inputs, material=None) -> Result\n\n"
        "Runs the march and returns its Result. Every input is a keyword, named as the batch "
        "tool's option with underscores, and defaults to the window's value:\n\n";
    const py::dict defaults = DefaultKeywords();
    for (const InputField& field : kInputFields) {
        const std::string keyword = KeywordOf(field.field);
        doc += "    " + keyword + "=" + py::repr(defaults[py::str(keyword)]).cast<std::string>() +
               "  " + std::string(field.meaning) +
               (field.unit.empty() ? "" : ", " + std::string(field.unit)) + "\n";
    }
    doc += "    material=None  a library name, a material file or a Material; None for the "
           "built-in melt\n\n"
           "With `output` a path, the result file is written there as the batch tool writes "
           "it; with None no file is written. Raises RejectedInput (a ValueError) with the "
           "window's message for an input refused, and ArithmeticFault, NotConverged, "
           "OutsideModelRange, FileNotCreated or OutputFailed for a run that fails. The "
           "march runs without the GIL, so threads run cases side by side.";
    return doc;
}

} // namespace

void BindRuns(py::module_& module) {
    py::class_<Result, std::shared_ptr<Result>> result(
        module, "Result",
        "A finished run, or a result file read back: the derived results (as attributes and "
        "as the dict `results`, named as in the study summary), the station table and the "
        "outlet profiles as numpy arrays, the notes, and the result file's bytes.");
    result
        .def_property_readonly(
            "inlet_pressure", [](const Result& r) { return r.results.inletPressureKgfCm2; },
            "The pressure drop, kgf/cm2 (inlet_pressure_kgf_cm2).")
        .def_property_readonly(
            "results", [](const Result& r) { return ResultsDict(r.results); },
            "Every derived result by its summary name; None where a file read back cannot tell.")
        .def_property_readonly(
            "inputs", [](const Result& r) { return KeywordValues(r.inputs, false); },
            "The inputs by keyword, as the run took them.")
        .def_property_readonly(
            "material",
            [](const Result& r) -> py::object {
                if (!r.inputs.Material)
                    return py::none();
                return py::cast(Material{*r.inputs.Material, {}, {}, std::nullopt});
            },
            "The run's own material; None for the built-in melt.")
        .def_property_readonly(
            "notes",
            [](const Result& r) {
                std::vector<std::string> texts;
                for (const RunNote& note : r.notes)
                    texts.push_back(note.text);
                return texts;
            },
            "What the user should know about the result (an iteration stopped at its limit).")
        .def_property_readonly(
            "output",
            [](const Result& r) -> py::object {
                return r.output.empty() ? py::none() : py::object(py::str(r.output));
            },
            "The result file written or read; None when none was.")
        .def_property_readonly("stations", &Stations,
                               "The station table as the result file gives it, one row per "
                               "station from the inlet: the columns of `station_columns`.")
        .def_property_readonly("station_columns",
                               [](const Result& r) { return StationColumns(r.nodeCount()); })
        .def_property_readonly(
            "temperature", [](const Result& r) { return Field2D(r, false); },
            "degC at every node of every station (stations x nodes); None for a file read back.")
        .def_property_readonly(
            "velocity", [](const Result& r) { return Field2D(r, true); },
            "cm/s at every node of every station; None for a file read back.")
        .def_property_readonly(
            "outlet_temperature", [](const Result& r) { return Outlet(r, false); },
            "degC at every node of the outlet, wall 1 first.")
        .def_property_readonly(
            "outlet_velocity", [](const Result& r) { return Outlet(r, true); },
            "cm/s at every node of the outlet, wall 1 first.")
        .def_property_readonly("position", &Positions,
                               "cm from wall 1 of every node across the gap.")
        .def(
            "file_bytes", [](const Result& r) { return py::bytes(FileBytes(r)); },
            "The result file's bytes (CP932, CRLF), as the batch tool writes them.")
        .def(
            "file_text",
            [](const Result& r) { return py::bytes(FileBytes(r)).attr("decode")("cp932"); },
            "The result file's text.")
        .def("__repr__", [](const Result& r) {
            return "<quorvane.Result inlet_pressure=" +
                   (r.results.inletPressureKgfCm2
                        ? py::repr(py::float_(*r.results.inletPressureKgfCm2)).cast<std::string>()
                        : std::string("None")) +
                   " kgf/cm2, " + std::to_string(r.stationCount()) + " stations>";
        });
    // One attribute per derived result, from the one table of them.
    for (const DerivedQuantity& quantity : kDerivedQuantities) {
        const DerivedMember member = quantity.member;
        result.def_property_readonly(
            std::string(quantity.name).c_str(),
            [member](const Result& r) { return r.results.*member; },
            std::string(quantity.caption).c_str());
    }

    module.def("run", &Run, RunDoc().c_str());
    module.def("read_result", &ReadResult, py::arg("path"),
               "Reads a result file back. The derived results that need only its inputs, its "
               "inlet pressure and its outlet average are given, the others are None. Raises "
               "ResultFileError when the file cannot be read as a finished result file.");
    module.attr("DEFAULTS") = DefaultKeywords();
}

} // namespace quorvane::python
