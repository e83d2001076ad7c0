#include "app/material/MaterialFields.h"

#include "core/InputFields.h"
#include "core/MaterialInputs.h"
#include "core/ResultLayout.h"
#include "core/base/NumberText.h"
#include "core/material/MaterialFile.h"
#include "core/material/MaterialLibrary.h"
#include "core/material/Models.h"

namespace quorvane {

namespace {

double DefaultValue(Field field) {
    // The default texts are written with "." and always convert.
    return *ParseReal(InputFieldOf(field).defaultText, '.');
}

} // namespace

MaterialData DefaultMaterial(const std::vector<std::filesystem::path>& libraryFolders) {
    MaterialData builtIn = BuiltInMaterial(
        DefaultValue(Field::SutterbyEta0), DefaultValue(Field::SutterbyA),
        DefaultValue(Field::SutterbyB), DefaultValue(Field::ShiftAA), DefaultValue(Field::ShiftBB));
    builtIn.density = DefaultValue(Field::Density);
    builtIn.specificHeat = DefaultValue(Field::SpecificHeat);
    builtIn.conductivity = DefaultValue(Field::ThermalConductivity);

    const auto file = FindLibraryMaterial(std::string(kBuiltInLibraryId), libraryFolders);
    if (!file)
        return builtIn;
    try {
        MaterialData entry = ReadMaterialFile(*file);
        // The entry lends its words only: a library edited by hand must not change the
        // numbers every default run is made with.
        MaterialData described = builtIn;
        described.name = entry.name;
        described.source = entry.source;
        return entry == described ? entry : builtIn;
    } catch (const MaterialFileError&) {
        return builtIn;
    }
}

std::string FieldTextOf(Field field, double value, char decimalSeparator) {
    const std::string original = DefaultFieldText(field, decimalSeparator);
    const auto read = ParseReal(original, decimalSeparator);
    if (read && *read == value)
        return original;
    return FormatShortest(value, decimalSeparator);
}

void ShowChosenMaterial(const MaterialData& material, FieldTexts& texts, char decimalSeparator) {
    const FieldTexts before = texts;
    ApplyMaterial(material, texts, decimalSeparator);
    for (const InputField& field : kInputFields) {
        const auto k = static_cast<std::size_t>(field.field);
        if (texts[k] == before[k])
            continue;
        // ApplyMaterial writes the shortest text, which reads back as the value.
        texts[k] =
            FieldTextOf(field.field, *ParseReal(texts[k], decimalSeparator), decimalSeparator);
    }
}

std::array<UnusedFieldDisplay, 5> UnusedFieldsShowing(const MaterialData& material) {
    const auto labelled = [](std::string_view label, const std::string& value) {
        return std::string(label) + ": " + value;
    };
    const std::string shift = material.shift.empty() ? "held by the law" : material.shift;
    std::string whole = material.name;
    if (!material.source.empty())
        whole += "\n" + material.source;
    const std::string notUsed = "The Sutterby set of these five fields is not used: the runs use "
                                "the material " +
                                material.name + ".";
    return {{
        {labelled(layout::kMaterialNameLabel, material.name), whole},
        {labelled(layout::kLawLabel, material.law), notUsed},
        {labelled(layout::kShiftLabel, shift), notUsed},
        {"Coefficients: Ctrl+M shows them", "The material dialog shows and edits them."},
        {"(the Sutterby set is not used)", notUsed},
    }};
}

} // namespace quorvane
