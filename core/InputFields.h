#pragma once
// The input fields, once: what each holds, where it goes in the record, its unit and
// default, the batch tool's option, the window's caption and the validity test it must pass.
// Conversion, validation, the defaults, the batch tool's options and help, the window's
// captions and the result file's echo and reader all iterate this table.

#include "core/CalculationInputs.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quorvane {

enum class FieldKind {
    Real,  // converted by ParseReal into a double
    Count, // converted by ParseCount into a 32-bit count
    Text,  // taken as typed
};

struct InputField {
    Field field;
    FieldKind kind;
    // Where the converted value goes: `real` for Real, `count` for Count, `text` for Text.
    double CalculationInputs::*real = nullptr;
    std::int32_t CalculationInputs::*count = nullptr;
    std::string CalculationInputs::*text = nullptr;
    std::string_view unit;        // as help texts write it; empty when the value has none
    std::string_view defaultText; // the text the window starts with, "." as separator
    std::string_view option;      // batch option without dashes, and cases-file column
    std::string_view caption;     // the window's label for the field, exactly
    std::string_view meaning;     // what the value is, for help texts
    bool editable = true;         // the window lets the user change it
    // The lower test: a real must be above 0, a count above 1, a text not empty. Fields with
    // an empty message are not tested.
    std::string_view notValidMessage;
    // Counts only: the largest accepted value and the message above it; 0 for none. These
    // tests come after every lower test.
    std::int32_t maximum = 0;
    std::string_view tooLargeMessage;
};

inline constexpr std::array<InputField, kFieldCount> kInputFields = {{
    {Field::SlitWidth, FieldKind::Real, &CalculationInputs::SlitWidth, nullptr, nullptr, "cm",
     "138.16", "slit-width", "Slit Width (cm) ", "width of the slit across the flow", true,
     "Slit Width is not correct", 0, ""},
    {Field::SlitOpening, FieldKind::Real, &CalculationInputs::SlitOpening, nullptr, nullptr, "cm",
     "0.32", "slit-opening", "Slit Opening (cm) ", "gap between the two walls", true,
     "Value of Slit Opening is not correct", 0, ""},
    {Field::SlitHeight, FieldKind::Real, &CalculationInputs::SlitHeight, nullptr, nullptr, "cm",
     "50.0", "slit-height", "Slit Height (cm) ", "height of the slit along the flow", true,
     "Value of Slit Height is not correct", 0, ""},
    {Field::FlowRate, FieldKind::Real, &CalculationInputs::FlowRate, nullptr, nullptr, "cm3/s",
     "103.0", "flow-rate", "Flow Rate (cm3/s) ", "volumetric flow rate", true,
     "Value of Flow Rate is not correct", 0, ""},
    {Field::LayerCount, FieldKind::Count, nullptr, &CalculationInputs::LayerCount, nullptr, "",
     "20", "layers", "Number of Layers", "layers across the opening, 2 to 100", true,
     "Value of No. of Layers is not correct", 100, "Number of Layers is too large"},
    {Field::HeightDivisionCount, FieldKind::Count, nullptr, &CalculationInputs::HeightDivisionCount,
     nullptr, "", "50", "height-divisions", "Number of Height Division",
     "divisions along the height, 2 to 1000", true,
     "Value of No. of Height Division is not correct", 1000,
     "Number of Height Division is too large"},
    {Field::SutterbyEta0, FieldKind::Real, &CalculationInputs::SutterbyEta0, nullptr, nullptr,
     "gf.s/cm2", "13.8", "eta0", "Sutterby Model Para. (gf.s/cm2)", "Sutterby zero-shear viscosity",
     false, "", 0, ""},
    {Field::SutterbyA, FieldKind::Real, &CalculationInputs::SutterbyA, nullptr, nullptr, "", ".42",
     "sutterby-a", "Sutterby Model Para. (A)", "Sutterby exponent A", false, "", 0, ""},
    {Field::SutterbyB, FieldKind::Real, &CalculationInputs::SutterbyB, nullptr, nullptr, "s", "0.3",
     "sutterby-b", "Sutterby Model Para. (B)", "Sutterby time constant B", false, "", 0, ""},
    {Field::ShiftAA, FieldKind::Real, &CalculationInputs::ShiftAA, nullptr, nullptr, "K", "10370.0",
     "shift-aa", "Shift Factor Para. (AA)", "temperature shift-factor parameter AA", false, "", 0,
     ""},
    {Field::ShiftBB, FieldKind::Real, &CalculationInputs::ShiftBB, nullptr, nullptr, "", "-18.58",
     "shift-bb", "Shift Factor Para. (BB)", "temperature shift-factor parameter BB", false, "", 0,
     ""},
    {Field::Density, FieldKind::Real, &CalculationInputs::Density, nullptr, nullptr, "g/cm3",
     "0.96", "density", "Density (g/cm3)", "density of the melt", true,
     "Value of Density is not correct", 0, ""},
    {Field::SpecificHeat, FieldKind::Real, &CalculationInputs::SpecificHeat, nullptr, nullptr,
     "cal/g.degC", ".68", "specific-heat", "Specific Heat (cal/g.degC)",
     "specific heat of the melt", true, "Value of Specific Heat is not correct", 0, ""},
    {Field::ThermalConductivity, FieldKind::Real, &CalculationInputs::ThermalConductivity, nullptr,
     nullptr, "cal/cm.s.degC", ".00052", "conductivity", "Thermal Conduct. (cal/cm.s.degC)",
     "thermal conductivity of the melt", true, "Value of Thermal Conductivity is not correct", 0,
     ""},
    {Field::WallTemperature1, FieldKind::Real, &CalculationInputs::WallTemperature1, nullptr,
     nullptr, "degC", "290.0", "wall-temperature-1", "Wall Temperature - 1 (degC)",
     "temperature of wall 1", true, "Value of Wall Temp. - 1 is not correct", 0, ""},
    {Field::WallTemperature2, FieldKind::Real, &CalculationInputs::WallTemperature2, nullptr,
     nullptr, "degC", "280.0", "wall-temperature-2", "Wall Temperature - 2 (degC)",
     "temperature of wall 2", true, "Value of Wall Temp. - 2 is not correct", 0, ""},
    {Field::InitialTemperature, FieldKind::Real, &CalculationInputs::InitialTemperature, nullptr,
     nullptr, "degC", "285.0", "initial-temperature", "Initial Temperature (degC)",
     "uniform melt temperature at the inlet", true, "Value of Initial Temp is not correct", 0, ""},
    {Field::SaveFileName, FieldKind::Text, nullptr, nullptr, &CalculationInputs::SaveFileName, "",
     "result.txt", "output", " Save File Name ", "result file, created or replaced", true,
     "Save File Name is not correct", 0, ""},
    // The geometry's fields. Only those the geometry uses are tested (FieldUsedBy).
    {Field::Geometry, FieldKind::Text, nullptr, nullptr, &CalculationInputs::Geometry, "", "slit",
     "geometry", "Geometry", "slit, tapered-slit, tube or annulus", true, "", 0, ""},
    {Field::SlitOpeningOutlet, FieldKind::Real, &CalculationInputs::SlitOpeningOutlet, nullptr,
     nullptr, "cm", "0.32", "slit-opening-outlet", "Slit Opening at Outlet (cm)",
     "a tapered slit's opening at the outlet (slit-opening at the inlet)", true,
     "Value of Slit Opening at Outlet is not correct", 0, ""},
    {Field::Radius, FieldKind::Real, &CalculationInputs::Radius, nullptr, nullptr, "cm", "1.0",
     "radius", "Radius (cm)", "a tube's radius", true, "Value of Radius is not correct", 0, ""},
    {Field::InnerRadius, FieldKind::Real, &CalculationInputs::InnerRadius, nullptr, nullptr, "cm",
     "1.0", "inner-radius", "Inner Radius (cm)", "an annulus's inner radius (wall 1)", true,
     "Value of Inner Radius is not correct", 0, ""},
    {Field::OuterRadius, FieldKind::Real, &CalculationInputs::OuterRadius, nullptr, nullptr, "cm",
     "1.5", "outer-radius", "Outer Radius (cm)", "an annulus's outer radius (wall 2)", true,
     "Value of Outer Radius is not correct", 0, ""},
    {Field::Length, FieldKind::Real, &CalculationInputs::Length, nullptr, nullptr, "cm", "50.0",
     "length", "Length (cm)", "a tube's or an annulus's length along the flow", true,
     "Value of Length is not correct", 0, ""},
    {Field::WallTemperature, FieldKind::Real, &CalculationInputs::WallTemperature, nullptr, nullptr,
     "degC", "290.0", "wall-temperature", "Wall Temperature (degC)",
     "temperature of a tube's one wall", true, "Value of Wall Temp. is not correct", 0, ""},
}};

namespace detail {
constexpr bool RowsFollowFieldOrder() {
    for (std::size_t i = 0; i < kInputFields.size(); ++i)
        if (static_cast<std::size_t>(kInputFields[i].field) != i)
            return false;
    return true;
}
constexpr bool MembersMatchKinds() {
    for (const InputField& f : kInputFields) {
        const bool ok = f.kind == FieldKind::Real    ? f.real && !f.count && !f.text
                        : f.kind == FieldKind::Count ? !f.real && f.count && !f.text
                                                     : !f.real && !f.count && f.text;
        if (!ok || (f.kind != FieldKind::Count && f.maximum != 0))
            return false;
    }
    return true;
}
} // namespace detail
static_assert(detail::RowsFollowFieldOrder(), "row i of kInputFields must describe field i");
static_assert(detail::MembersMatchKinds(), "each field names exactly the member of its kind");

constexpr const InputField& InputFieldOf(Field field) {
    return kInputFields[static_cast<std::size_t>(field)];
}

// The field whose batch option (without dashes) is `option`, if any.
std::optional<Field> FieldFromOptionName(std::string_view option);

inline std::string_view OptionName(Field field) {
    return InputFieldOf(field).option;
}

// The five fields of the built-in material (the Sutterby law and its shift), which a run with
// another material does not use.
constexpr bool IsBuiltInMaterialField(Field field) {
    return field >= Field::SutterbyEta0 && field <= Field::ShiftBB;
}

// The messages of the geometry's own tests.
inline constexpr std::string_view kGeometryNotCorrectMessage =
    "Geometry is not correct (slit, tapered-slit, tube or annulus)";
inline constexpr std::string_view kInnerRadiusTooLargeMessage =
    "Inner Radius must be below Outer Radius";
inline constexpr std::string_view kTaperTooSteepMessage =
    "Taper is too steep: its half-angle is above 10 degrees";

// True when a run of `shape` reads the field. The slit fields describe a slit and a tapered
// slit; a tube has a radius, a length and one wall; an annulus radii, a length and two walls.
// Every other field serves every geometry.
constexpr bool FieldUsedBy(Field field, GapShape shape) {
    const bool slit = shape == GapShape::Slit || shape == GapShape::TaperedSlit;
    switch (field) {
    case Field::SlitWidth:
    case Field::SlitOpening:
    case Field::SlitHeight:
        return slit;
    case Field::SlitOpeningOutlet:
        return shape == GapShape::TaperedSlit;
    case Field::Radius:
        return shape == GapShape::Tube;
    case Field::InnerRadius:
    case Field::OuterRadius:
        return shape == GapShape::Annulus;
    case Field::Length:
        return shape == GapShape::Tube || shape == GapShape::Annulus;
    case Field::WallTemperature1:
    case Field::WallTemperature2:
        return shape != GapShape::Tube;
    case Field::WallTemperature:
        return shape == GapShape::Tube;
    default:
        return true;
    }
}

inline bool IsCountField(Field field) {
    return InputFieldOf(field).kind == FieldKind::Count;
}

} // namespace quorvane
