#pragma once
// Materials in Python: the Material class (a material file's law, shift, coefficients and
// thermal properties; a fitted one with its intervals), the library, and the fit of a material
// to measurements given as arrays.

#include "core/fit/FitResult.h"
#include "core/material/MaterialData.h"

#include <pybind11/pybind11.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace quorvane::python {

// What a fit tells beside the material it gives.
struct FitSummary {
    std::vector<FittedParameter> parameters; // the law's, then the shift's
    std::vector<ParameterCorrelation> correlations;
    std::vector<std::string> remarks;
    double tRef = 0; // degC
    double rmsRelativeError = 0;
    int points = 0;
    int temperatures = 0;
};

struct Material {
    MaterialData data;
    std::string id;   // the library name, empty when not taken from the library
    std::string file; // the file read, empty when none was
    std::optional<FitSummary> fit;
};

// The library folders as the installed tools search them, with the installation found from
// where the module itself lies (<prefix>/lib/.../quorvane*.so).
std::vector<std::filesystem::path> LibraryFolders();

// The material a `material=` argument names: None for the built-in one (nothing), a library
// name or a file (str or path), or a Material. Throws Fault (MaterialError) for a name found
// nowhere and the core's MaterialFileError for a file that cannot be used.
std::optional<Material> MaterialArgument(pybind11::handle value);

void BindMaterials(pybind11::module_& module);

} // namespace quorvane::python
