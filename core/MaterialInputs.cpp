#include "core/MaterialInputs.h"

#include "core/base/NumberText.h"
#include "core/material/Models.h"

#include <algorithm>
#include <array>

namespace quorvane {

std::optional<MaterialData> ApplyMaterial(const MaterialData& material, FieldTexts& texts, char sep,
                                          std::span<const Field> keep) {
    const auto set = [&](Field field, double value) {
        if (std::find(keep.begin(), keep.end(), field) == keep.end())
            texts[static_cast<std::size_t>(field)] = FormatShortest(value, sep);
    };
    const std::array<std::pair<Field, const std::optional<double>*>, 3> thermal = {{
        {Field::Density, &material.density},
        {Field::SpecificHeat, &material.specificHeat},
        {Field::ThermalConductivity, &material.conductivity},
    }};
    for (const auto& [field, value] : thermal)
        if (*value)
            set(field, **value);
    if (!IsBuiltInCombination(material))
        return material;
    // Shortest texts read back as the very same doubles.
    set(Field::SutterbyEta0, material.lawValues[0]);
    set(Field::SutterbyA, material.lawValues[1]);
    set(Field::SutterbyB, material.lawValues[2]);
    set(Field::ShiftAA, material.shiftValues[0]);
    set(Field::ShiftBB, material.shiftValues[1]);
    return std::nullopt;
}

} // namespace quorvane
