#include "python/Materials.h"

#include "core/base/NumberText.h"
#include "core/fit/FitOptions.h"
#include "core/fit/MaterialFit.h"
#include "core/fit/Measurements.h"
#include "core/material/MaterialFile.h"
#include "core/material/MaterialFolders.h"
#include "core/material/MaterialLibrary.h"
#include "core/material/Models.h"
#include "python/Exceptions.h"

#include <pybind11/stl.h>

#include <cmath>
#include <dlfcn.h>

namespace py = pybind11;

namespace quorvane::python {

namespace {

// A coefficient's value in the SI unit data sheets give (NaN stays NaN).
double InSi(const ParameterInfo& info, double programValue) {
    return programValue / UnitsOf(info.quantity).siToProgram;
}

// Every coefficient of the material's law, then of its shift, in SI; optional ones not
// given are left out.
py::dict Coefficients(const MaterialData& data) {
    py::dict coefficients;
    const auto add = [&coefficients](std::span<const ParameterInfo> list,
                                     const ParameterValues& values) {
        for (std::size_t i = 0; i < list.size() && i < values.size(); ++i)
            if (IsGiven(values[i]))
                coefficients[py::str(std::string(list[i].key))] = InSi(list[i], values[i]);
    };
    add(LawParameters(data), data.lawValues);
    add(ShiftParameters(data), data.shiftValues);
    return coefficients;
}

py::dict Units(const MaterialData& data) {
    py::dict units;
    for (const auto& list : {LawParameters(data), ShiftParameters(data)})
        for (const ParameterInfo& info : list)
            units[py::str(std::string(info.key))] = std::string(UnitsOf(info.quantity).siUnit);
    return units;
}

// key -> (low, high) in SI; NaN ends for a coefficient the data do not determine, the value
// itself at both ends for one held.
py::dict Intervals(const Material& material) {
    py::dict intervals;
    if (!material.fit)
        return intervals;
    for (const FittedParameter& p : material.fit->parameters) {
        const double low = p.fitted ? p.low : p.value;
        const double high = p.fitted ? p.high : p.value;
        intervals[py::str(std::string(p.param->key))] =
            py::make_tuple(InSi(*p.param, low), InSi(*p.param, high));
    }
    return intervals;
}

std::optional<double> Thermal(const MaterialData& data, std::string_view key) {
    for (const ThermalProperty& property : kThermalProperties)
        if (property.key == key && data.*property.member)
            return *(data.*property.member) / UnitsOf(property.quantity).siToProgram;
    return std::nullopt;
}

Material FromFile(const std::filesystem::path& path) {
    Material material;
    material.data = ReadMaterialFile(path);
    material.file = path.string();
    return material;
}

std::string PathText(py::handle value) {
    return py::str(py::module_::import("os").attr("fspath")(value)).cast<std::string>();
}

// Measurements given as three sequences, read as the measurement file of their CSV would be,
// so that a value out of range is refused with the same message (point k on line k + 1).
MeasurementSet MeasurementsOf(const std::vector<double>& temperature,
                              const std::vector<double>& rate, const std::vector<double>& viscosity,
                              bool oscillatory) {
    if (temperature.size() != rate.size() || temperature.size() != viscosity.size())
        throw Fault(FaultClass::FitInputError,
                    "temperature, shear_rate and viscosity must be of one length, not " +
                        std::to_string(temperature.size()) + ", " + std::to_string(rate.size()) +
                        " and " + std::to_string(viscosity.size()));
    const auto text = [](double value) {
        return std::isfinite(value) ? FormatShortest(value, '.') : std::string("nan");
    };
    std::string csv = oscillatory ? "temperature,angular_frequency,complex_viscosity\n"
                                  : "temperature,shear_rate,viscosity\n";
    for (std::size_t i = 0; i < temperature.size(); ++i)
        csv += text(temperature[i]) + ',' + text(rate[i]) + ',' + text(viscosity[i]) + '\n';
    return ParseMeasurements(csv, "measurements");
}

Material Fit(const std::vector<double>& temperature, const std::vector<double>& rate,
             const std::vector<double>& viscosity, const std::string& law, const std::string& shift,
             std::optional<double> tRef, const std::string& name, bool oscillatory) {
    MeasurementSet data = MeasurementsOf(temperature, rate, viscosity, oscillatory);
    FitOptions options;
    options.law = law;
    options.shift = shift;
    options.tRef = tRef;
    options.name = name;
    FitResult result;
    {
        py::gil_scoped_release release;
        result = FitMaterial(data, options);
    }
    Material material;
    material.data = std::move(result.material);
    material.fit = FitSummary{std::move(result.parameters), std::move(result.correlations),
                              std::move(result.remarks),    result.tRef,
                              result.rmsRelativeError,      result.points,
                              result.temperatures};
    return material;
}

} // namespace

std::vector<std::filesystem::path> LibraryFolders() {
    // The installation this module belongs to: the folder above the "lib" it lies under.
    std::filesystem::path executable;
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&LibraryFolders), &info) != 0 && info.dli_fname != nullptr) {
        std::filesystem::path folder = std::filesystem::path(info.dli_fname).parent_path();
        for (; !folder.empty() && folder != folder.root_path(); folder = folder.parent_path())
            if (folder.filename() == "lib") {
                executable = folder.parent_path() / "bin" / "quorvane";
                break;
            }
    }
    return MaterialFolders(executable);
}

std::optional<Material> MaterialArgument(py::handle value) {
    if (value.is_none())
        return std::nullopt;
    if (py::isinstance<Material>(value))
        return value.cast<Material>();
    if (!py::isinstance<py::str>(value) && !py::hasattr(value, "__fspath__"))
        throw py::type_error("material: a library name, a file or a Material");
    const std::string choice = PathText(value);
    if (choice.empty())
        throw Fault(FaultClass::MaterialError, "material needs a material name or file");
    if (py::isinstance<py::str>(value) && LooksLikeLibraryName(choice)) {
        if (const auto found = FindLibraryMaterial(choice, LibraryFolders())) {
            Material material = FromFile(*found);
            material.id = choice;
            return material;
        }
        std::error_code ec;
        if (!std::filesystem::is_regular_file(choice, ec))
            throw Fault(FaultClass::MaterialError,
                        "no material \"" + choice +
                            "\" in the library (quorvane.materials() lists them) and no such file");
    }
    return FromFile(choice);
}

void BindMaterials(py::module_& module) {
    py::class_<Material>(module, "Material",
                         "A melt: its viscosity law and temperature shift with their "
                         "coefficients (SI), and its thermal properties when it gives them.")
        .def_static(
            "from_file", [](py::object path) { return FromFile(PathText(path)); }, py::arg("path"),
            "Reads a material file (TOML). Raises MaterialError when it cannot be used.")
        .def_static(
            "from_library",
            [](const std::string& id) {
                const auto found = FindLibraryMaterial(id, LibraryFolders());
                if (!found)
                    throw Fault(FaultClass::MaterialError,
                                "no material \"" + id + "\" in the library");
                Material material = FromFile(*found);
                material.id = id;
                return material;
            },
            py::arg("name"), "The library material called `name` (as --material takes it).")
        .def_property_readonly("name", [](const Material& m) { return m.data.name; })
        .def_property_readonly("source", [](const Material& m) { return m.data.source; })
        .def_property_readonly("law", [](const Material& m) { return m.data.law; })
        .def_property_readonly("shift", [](const Material& m) { return m.data.shift; })
        .def_property_readonly(
            "id", [](const Material& m) { return m.id; },
            "The library name, empty when not from the library.")
        .def_property_readonly("file", [](const Material& m) { return m.file; })
        .def_property_readonly(
            "coefficients", [](const Material& m) { return Coefficients(m.data); },
            "The law's, then the shift's coefficients by their keys, in SI units.")
        .def_property_readonly(
            "units", [](const Material& m) { return Units(m.data); },
            "The SI unit of each coefficient.")
        .def_property_readonly(
            "density", [](const Material& m) { return Thermal(m.data, "density"); },
            "kg/m3, or None")
        .def_property_readonly(
            "specific_heat", [](const Material& m) { return Thermal(m.data, "specific_heat"); },
            "J/(kg.K), or None")
        .def_property_readonly(
            "conductivity", [](const Material& m) { return Thermal(m.data, "conductivity"); },
            "W/(m.K), or None")
        .def_property_readonly("is_built_in",
                               [](const Material& m) { return IsBuiltInCombination(m.data); })
        .def_property_readonly(
            "intervals", &Intervals,
            "For a fitted material: each coefficient's 95 % interval (low, high) in SI; a held "
            "coefficient's value at both ends, NaN ends where the data do not determine it. "
            "Empty for a material not fitted.")
        .def_property_readonly(
            "remarks",
            [](const Material& m) { return m.fit ? m.fit->remarks : std::vector<std::string>{}; },
            "For a fitted material: what the data do not pin down, in plain words.")
        .def_property_readonly(
            "correlations",
            [](const Material& m) {
                py::dict pairs;
                if (m.fit)
                    for (const ParameterCorrelation& c : m.fit->correlations)
                        pairs[py::make_tuple(std::string(c.first), std::string(c.second))] =
                            c.coefficient;
                return pairs;
            },
            "For a fitted material: the correlation of every pair of fitted coefficients.")
        .def_property_readonly(
            "rms_relative_error",
            [](const Material& m) {
                return m.fit ? std::optional<double>(m.fit->rmsRelativeError) : std::nullopt;
            },
            "For a fitted material: sqrt(mean((fitted / measured - 1)^2)); None otherwise.")
        .def_property_readonly("reference_temperature",
                               [](const Material& m) {
                                   return m.fit ? std::optional<double>(m.fit->tRef) : std::nullopt;
                               })
        .def(
            "to_toml",
            [](const Material& m, const std::string& units) {
                if (units != "si" && units != "gf-cm")
                    throw Fault(FaultClass::RejectedInput,
                                "units: \"si\" or \"gf-cm\", not \"" + units + "\"");
                return FormatMaterial(m.data, units == "si" ? UnitSystem::SI
                                                            : UnitSystem::GramForceCentimetre);
            },
            py::arg("units") = "si", "The material file's text.")
        .def(
            "save",
            [](const Material& m, py::object path, const std::string& units) {
                WriteMaterialFile(PathText(path), m.data,
                                  units == "gf-cm" ? UnitSystem::GramForceCentimetre
                                                   : UnitSystem::SI);
            },
            py::arg("path"), py::arg("units") = "si", "Writes the material file.")
        .def("__eq__", [](const Material& a, const Material& b) { return a.data == b.data; })
        .def("__repr__", [](const Material& m) {
            return "<quorvane.Material " + (m.id.empty() ? "" : m.id + ": ") + m.data.name + " (" +
                   m.data.law + (m.data.shift.empty() ? "" : "+" + m.data.shift) + ")>";
        });

    module.def(
        "materials",
        [] {
            py::dict library;
            const py::object warn = py::module_::import("warnings").attr("warn");
            for (const LibraryEntry& entry : ListLibrary(LibraryFolders())) {
                if (!entry.material) {
                    warn("skipping " + entry.problem);
                    continue;
                }
                library[py::str(entry.id)] =
                    Material{*entry.material, entry.id, entry.path.string(), std::nullopt};
            }
            return library;
        },
        "The library: name -> Material, sorted by name. Files that cannot be used are skipped "
        "with a warning.");

    module.def("fit", &Fit, py::arg("temperature"), py::arg("shear_rate"), py::arg("viscosity"),
               py::kw_only(), py::arg("law"), py::arg("shift") = "arrhenius",
               py::arg("reference_temperature") = py::none(), py::arg("name") = "",
               py::arg("oscillatory") = false,
               "Fits a material to measurements: temperatures (degC), shear rates (1/s) and "
               "viscosities (Pa.s), or with oscillatory=True angular frequencies (rad/s) and "
               "complex viscosities (Cox-Merz). Returns the Material with its intervals. Raises "
               "FitInputError for data or options that cannot be fitted, FitFailed when no fit "
               "converges.");
}

} // namespace quorvane::python
