#include "cli/batch/CaseJson.h"

#include "core/InputFields.h"
#include "core/material/Models.h"

#include <span>
#include <string>

namespace quorvane::batch {

namespace {

Json Coefficients(std::span<const ParameterInfo> params, const ParameterValues& values) {
    Json coefficients = Json::object();
    for (std::size_t i = 0; i < params.size() && i < values.size(); ++i) {
        if (!IsGiven(values[i]))
            continue;
        coefficients[std::string(params[i].key)] = {
            {"value", values[i]}, {"unit", std::string(UnitsOf(params[i].quantity).programUnit)}};
    }
    return coefficients;
}

Json Optional(const std::optional<double>& value) {
    return value ? Json(*value) : Json(nullptr);
}

} // namespace

Json DerivedResultsJson(const DerivedResults& results) {
    Json object = Json::object();
    for (const DerivedQuantity& quantity : kDerivedQuantities)
        object[std::string(quantity.name)] = Optional(results.*quantity.member);
    return object;
}

Json MaterialJson(const MaterialData* material) {
    if (!material)
        return nullptr;
    return {
        {"name", material->name},
        {"source", material->source},
        {"law", material->law},
        {"shift", material->shift.empty() ? Json(nullptr) : Json(material->shift)},
        {"coefficients",
         {{"law", Coefficients(LawParameters(*material), material->lawValues)},
          {"shift", Coefficients(ShiftParameters(*material), material->shiftValues)}}},
    };
}

Json NotesJson(const RunNotes& notes) {
    Json list = Json::array();
    for (const RunNote& note : notes)
        list.push_back({
            {"severity", note.severity == NoteSeverity::Warning ? "warning" : "info"},
            {"station", note.station > 0 ? Json(note.station) : Json(nullptr)},
            {"text", note.text},
        });
    return list;
}

Json CaseJson(const CaseReport& report) {
    Json inputs = Json::object();
    for (const InputField& field : kInputFields) {
        if (field.field == Field::SaveFileName)
            continue;
        const InputValue value = InputValueOf(report, field);
        Json& cell = inputs[std::string(field.option)];
        if (const auto* real = std::get_if<double>(&value))
            cell = *real;
        else if (const auto* count = std::get_if<std::int32_t>(&value))
            cell = *count;
        else if (const auto* text = std::get_if<std::string>(&value))
            cell = *text;
        else
            cell = nullptr;
    }
    return {
        {"row", report.row},
        {"output", report.output},
        {"status", report.statusName},
        {"message", report.message},
        {"stations", report.stations > 0 ? Json(report.stations) : Json(nullptr)},
        {"solver_settings", report.preciseSettings ? "precise" : "default"},
        {"inputs", std::move(inputs)},
        {"material", MaterialJson(report.material.get())},
        {"results", DerivedResultsJson(report.results)},
        {"notes", NotesJson(report.notes)},
    };
}

} // namespace quorvane::batch
