#include "python/Answers.h"

#include "core/GoalSeek.h"
#include "core/GridCheck.h"
#include "core/InputFields.h"
#include "python/Exceptions.h"
#include "python/RunInputs.h"

#include <pybind11/numpy.h>
#include <pybind11/stl.h>

namespace py = pybind11;

namespace quorvane::python {

namespace {

struct Solution {
    std::string input;
    std::string target;
    GoalSeekResult found;
};

std::string Names(bool inputs) {
    std::string names;
    if (inputs) {
        for (const InputField& field : kInputFields)
            if (field.kind == FieldKind::Real)
                names += (names.empty() ? "" : ", ") + KeywordOf(field.field);
    } else {
        for (const DerivedQuantity& quantity : kDerivedQuantities)
            names += (names.empty() ? "" : ", ") + std::string(quantity.name);
    }
    return names;
}

Solution SolveFor(const std::string& input, const std::string& target, double value,
                  std::optional<std::pair<double, double>> between, double relativeTolerance,
                  int maxRuns, py::kwargs keywords) {
    GoalSeekRequest request;
    bool known = false;
    for (const InputField& field : kInputFields)
        if (KeywordOf(field.field) == input && field.kind == FieldKind::Real) {
            request.input = field.field;
            known = true;
        }
    if (!known)
        throw Fault(FaultClass::RejectedInput,
                    "solve_for " + input +
                        ": not a numeric input that can vary continuously; one of " + Names(true));
    request.target = FindDerivedQuantity(target);
    if (request.target == nullptr)
        throw Fault(FaultClass::RejectedInput,
                    "target " + target + ": no such result; one of " + Names(false));
    request.targetValue = value;
    request.between = between;
    request.relativeTolerance = relativeTolerance;
    request.maxRuns = maxRuns;

    py::dict arguments(keywords);
    if (arguments.contains("output"))
        throw py::type_error(
            "solve_for() writes no result file: run() the value found to write one");
    const RunRequest base = TakeRunRequest(arguments);
    RefuseUnknownKeywords(arguments, "solve_for");
    Solution solution{input, target, {}};
    py::gil_scoped_release release;
    solution.found = SeekGoal(base.inputs, request);
    return solution;
}

GridCheckResult CheckGridOf(py::kwargs keywords) {
    py::dict arguments(keywords);
    if (arguments.contains("output"))
        throw py::type_error("check_grid() writes no result file");
    const RunRequest base = TakeRunRequest(arguments);
    RefuseUnknownKeywords(arguments, "check_grid");
    py::gil_scoped_release release;
    return CheckGrid(base.inputs);
}

py::dict ResultsDict(const DerivedResults& results) {
    py::dict values;
    for (const DerivedQuantity& quantity : kDerivedQuantities)
        values[py::str(std::string(quantity.name))] = results.*quantity.member;
    return values;
}

} // namespace

void BindAnswers(py::module_& module) {
    py::class_<Solution>(module, "Solution", "The input value a goal seek found.")
        .def_readonly("input", &Solution::input)
        .def_readonly("target", &Solution::target)
        .def_property_readonly(
            "value", [](const Solution& s) { return s.found.value; },
            "The input found, in the input's unit.")
        .def_property_readonly(
            "reached", [](const Solution& s) { return s.found.reached; },
            "The target result at that value.")
        .def_property_readonly("runs", [](const Solution& s) { return s.found.runs; })
        .def_property_readonly(
            "results", [](const Solution& s) { return ResultsDict(s.found.results); },
            "Every derived result at the value found (precise settings).")
        .def_property_readonly(
            "steps",
            [](const Solution& s) {
                py::array_t<double> steps(
                    {static_cast<py::ssize_t>(s.found.steps.size()), py::ssize_t{2}});
                auto cell = steps.mutable_unchecked<2>();
                for (std::size_t i = 0; i < s.found.steps.size(); ++i) {
                    cell(static_cast<py::ssize_t>(i), 0) = s.found.steps[i].input;
                    cell(static_cast<py::ssize_t>(i), 1) = s.found.steps[i].result;
                }
                return steps;
            },
            "Every run of the search: (input, result) rows.")
        .def("__repr__", [](const Solution& s) {
            return "<quorvane.Solution " + s.input + "=" +
                   py::repr(py::float_(s.found.value)).cast<std::string>() + " gives " + s.target +
                   "=" + py::repr(py::float_(s.found.reached)).cast<std::string>() + ">";
        });

    module.def("solve_for", &SolveFor, py::arg("input"), py::arg("target"), py::arg("value"),
               py::kw_only(), py::arg("between") = py::none(), py::arg("relative_tolerance") = 1e-6,
               py::arg("max_runs") = 100,
               "solve_for(input, target, value, *, between=None, relative_tolerance=1e-6, "
               "max_runs=100, **inputs, material=None) -> Solution\n\n"
               "The value of the input keyword `input` (e.g. \"flow_rate\") at which the derived "
               "result `target` (e.g. \"inlet_pressure_kgf_cm2\") equals `value`, the other "
               "inputs as run() takes them. Raises TargetNotReached, NotConverged (the run "
               "limit came first) or SearchRunFault (a run of the search failed).");

    py::class_<GridCheckResult>(module, "GridCheck",
                                "How far to trust the grid: error estimates by Richardson "
                                "extrapolation over finer (or coarser) grids.")
        .def_property_readonly("layers", [](const GridCheckResult& g) { return g.across.counts; })
        .def_property_readonly("height_divisions",
                               [](const GridCheckResult& g) { return g.along.counts; })
        .def_readonly("warnings", &GridCheckResult::warnings)
        .def_readonly("runs", &GridCheckResult::runs)
        .def_property_readonly(
            "estimates",
            [](const GridCheckResult& g) {
                py::dict estimates;
                for (const GridEstimate& e : g.estimates) {
                    py::dict row;
                    row["value"] = e.value;
                    row["error"] = e.error;
                    row["extrapolated"] = e.extrapolated;
                    row["error_across"] = e.errorAcross;
                    row["error_along"] = e.errorAlong;
                    row["order_across"] = e.orderAcross;
                    row["order_along"] = e.orderAlong;
                    row["order_across_observed"] = e.orderAcrossObserved;
                    row["order_along_observed"] = e.orderAlongObserved;
                    estimates[py::str(std::string(e.name))] = row;
                }
                return estimates;
            },
            "name -> value, error, extrapolated value, the error's parts across the gap and "
            "along the height and their orders.");
    module.def("check_grid", &CheckGridOf,
               "check_grid(**inputs, material=None) -> GridCheck\n\n"
               "Runs the case on finer and coarser grids and estimates the discretisation error "
               "of the inlet pressure and the outlet temperature.");
}

} // namespace quorvane::python
