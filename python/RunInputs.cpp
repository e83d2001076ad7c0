#include "python/RunInputs.h"

#include "core/InputFields.h"
#include "core/MaterialInputs.h"
#include "core/base/NumberText.h"
#include "python/Exceptions.h"
#include "python/Materials.h"

#include <cmath>
#include <vector>

namespace py = pybind11;

namespace quorvane::python {

namespace {

// The text a real field's value stands for: the shortest text that reads back as the same
// double, so that the run gets the number given to the last bit.
std::string RealText(double value) {
    if (std::isnan(value))
        return "nan";
    if (std::isinf(value))
        return value > 0 ? "inf" : "-inf";
    return FormatShortest(value, '.');
}

std::string FieldText(const InputField& field, py::handle value) {
    const std::string keyword = KeywordOf(field.field);
    if (py::isinstance<py::str>(value))
        return value.cast<std::string>();
    if (py::isinstance<py::bool_>(value))
        throw py::type_error(keyword + ": a number, not a bool");
    switch (field.kind) {
    case FieldKind::Text:
        if (py::hasattr(value, "__fspath__"))
            return py::str(py::module_::import("os").attr("fspath")(value)).cast<std::string>();
        throw py::type_error(keyword + ": a str or a path");
    case FieldKind::Count:
        if (PyIndex_Check(value.ptr()))
            return py::str(py::reinterpret_steal<py::object>(PyNumber_Index(value.ptr())))
                .cast<std::string>();
        if (PyFloat_Check(value.ptr()))
            return py::str(value).cast<std::string>(); // refused as a count, as "1.5" is
        throw py::type_error(keyword + ": a whole number");
    case FieldKind::Real:
        if (PyFloat_Check(value.ptr()) || PyIndex_Check(value.ptr()) ||
            py::hasattr(value, "__float__"))
            return RealText(py::float_(py::reinterpret_borrow<py::object>(value)).cast<double>());
        throw py::type_error(keyword + ": a number");
    }
    throw py::type_error(keyword + ": an unknown kind of field");
}

} // namespace

std::string KeywordOf(Field field) {
    std::string keyword(InputFieldOf(field).option);
    for (char& c : keyword)
        if (c == '-')
            c = '_';
    return keyword;
}

RunRequest TakeRunRequest(py::dict& arguments) {
    RunRequest request;
    FieldTexts texts = DefaultFieldTexts('.');
    std::vector<Field> given;
    for (const InputField& field : kInputFields) {
        const py::str keyword(KeywordOf(field.field));
        if (!arguments.contains(keyword))
            continue;
        const py::object value = arguments[keyword];
        PyDict_DelItem(arguments.ptr(), keyword.ptr());
        if (field.field == Field::SaveFileName && value.is_none())
            continue;
        texts[static_cast<std::size_t>(field.field)] = FieldText(field, value);
        given.push_back(field.field);
        if (field.field == Field::SaveFileName)
            request.writesFile = true;
    }

    std::optional<Material> material;
    if (arguments.contains("material")) {
        material = MaterialArgument(arguments["material"]);
        PyDict_DelItem(arguments.ptr(), py::str("material").ptr());
    }
    if (material) {
        request.inputs.Material = ApplyMaterial(material->data, texts, '.', given);
        if (request.inputs.Material)
            for (const Field field : given)
                if (IsBuiltInMaterialField(field))
                    throw Fault(FaultClass::RejectedInput,
                                KeywordOf(field) + " is given, but the material \"" +
                                    material->data.name + "\" does not use the built-in law's " +
                                    KeywordOf(field) +
                                    ": its own coefficients are in its material file");
    }
    if (const auto rejected = ReadValidCalculationInputs(texts, '.', request.inputs))
        throw Fault(FaultClass::RejectedInput, std::string(rejected->message), rejected->detail);
    return request;
}

void RefuseUnknownKeywords(const py::dict& arguments, std::string_view function) {
    if (arguments.empty())
        return;
    std::string names;
    for (const auto& item : arguments)
        names += (names.empty() ? "" : ", ") + py::str(item.first).cast<std::string>();
    throw py::type_error(std::string(function) + "() got unexpected keyword arguments: " + names);
}

py::dict DefaultKeywords() {
    py::dict defaults;
    const FieldTexts texts = DefaultFieldTexts('.');
    for (const InputField& field : kInputFields) {
        const std::string& text = texts[static_cast<std::size_t>(field.field)];
        const py::str keyword(KeywordOf(field.field));
        switch (field.kind) {
        case FieldKind::Real:
            defaults[keyword] = *ParseReal(text, '.');
            break;
        case FieldKind::Count:
            defaults[keyword] = *ParseCount(text);
            break;
        case FieldKind::Text:
            defaults[keyword] = py::none();
            break;
        }
    }
    return defaults;
}

py::dict KeywordValues(const CalculationInputs& inputs, bool withOutput) {
    py::dict values;
    for (const InputField& field : kInputFields) {
        const py::str keyword(KeywordOf(field.field));
        switch (field.kind) {
        case FieldKind::Real:
            values[keyword] = inputs.*field.real;
            break;
        case FieldKind::Count:
            values[keyword] = inputs.*field.count;
            break;
        case FieldKind::Text:
            values[keyword] = withOutput ? py::object(py::str(inputs.*field.text)) : py::none();
            break;
        }
    }
    return values;
}

} // namespace quorvane::python
