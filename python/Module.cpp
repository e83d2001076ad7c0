// The Python module `quorvane`: runs, result files, materials, fits and the answers of a run,
// over the same core as the window and the tools.

#include "generated/Version.h"
#include "python/Answers.h"
#include "python/Exceptions.h"
#include "python/Materials.h"
#include "python/Runs.h"

#include <pybind11/pybind11.h>

PYBIND11_MODULE(quorvane, module) {
    module.doc() = "Non-isothermal flow of a shear-thinning melt down a vertical slit: runs, "
                   "result files, materials, fits, goal seek and grid check.";
    module.attr("__version__") = std::string(quorvane::kVersion);
    quorvane::python::BindExceptions(module);
    quorvane::python::BindMaterials(module);
    quorvane::python::BindRuns(module);
    quorvane::python::BindAnswers(module);
}
