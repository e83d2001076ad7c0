#pragma once
// The questions asked of a run, in Python: quorvane.solve_for(...) (the input that reaches a
// target) and quorvane.check_grid(...) (how far to trust the grid).

#include <pybind11/pybind11.h>

namespace quorvane::python {

void BindAnswers(pybind11::module_& module);

} // namespace quorvane::python
