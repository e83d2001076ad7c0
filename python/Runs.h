#pragma once
// Runs in Python: quorvane.run(...) and quorvane.read_result(path), both giving a Result (the
// derived results as attributes and as a dict, the station table and the outlet profiles as
// numpy arrays, the notes, and the result file's bytes when asked for).

#include <pybind11/pybind11.h>

namespace quorvane::python {

void BindRuns(pybind11::module_& module);

} // namespace quorvane::python
