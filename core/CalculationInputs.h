#pragma once
// The run inputs: the one record a run reads, the conversions of the eighteen field texts
// into it, and the ordered validity tests a run must pass before anything is written.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quorvane {

struct CalculationInputs {
    double SlitWidth = 0;    // cm, extent of the walls across the flow; default "138.16"
    double SlitOpening = 0;  // cm, gap between the two walls (H); default "0.32"
    double SlitHeight = 0;   // cm, length of the slit along the flow; default "50.0"
    double FlowRate = 0;     // cm3/s, volumetric flow rate; default "103.0"
    double SutterbyEta0 = 0; // gf.s/cm2, zero-shear viscosity; default "13.8"
    double SutterbyA = 0;    // dimensionless Sutterby exponent; default ".42"
    double SutterbyB = 0;    // s, Sutterby time constant; default "0.3"
    double ShiftAA = 0;      // K, shift-factor parameter over absolute temperature; "10370.0"
    double ShiftBB = 0;      // dimensionless shift-factor offset; default "-18.58"
    double Density = 0;      // g/cm3; default "0.96"
    double SpecificHeat = 0; // cal/g.degC; default ".68"
    double ThermalConductivity = 0;       // cal/cm.s.degC (k); default ".00052"
    double WallTemperature1 = 0;          // degC, wall at y = 0 (node 1); default "290.0"
    double WallTemperature2 = 0;          // degC, wall at y = H (last node); default "280.0"
    double InitialTemperature = 0;        // degC, uniform inlet temperature; default "285.0"
    std::int32_t LayerCount = 0;          // layers across the opening, nodes 1..LayerCount+1; "20"
    std::int32_t HeightDivisionCount = 0; // divisions along the height; default "50"
    std::string SaveFileName;             // result file path, exactly as typed; "result.txt"
};

// The eighteen input fields in the order they are read. The numbering matches the window's
// edits: field k is fed by Edit(k+1).
enum class Field : int {
    SlitWidth,
    SlitOpening,
    SlitHeight,
    FlowRate,
    LayerCount,
    HeightDivisionCount,
    SutterbyEta0,
    SutterbyA,
    SutterbyB,
    ShiftAA,
    ShiftBB,
    Density,
    SpecificHeat,
    ThermalConductivity,
    WallTemperature1,
    WallTemperature2,
    InitialTemperature,
    SaveFileName,
};
inline constexpr int kFieldCount = 18;

using FieldTexts = std::array<std::string, kFieldCount>;

// The texts the fields show at start-up, written with "." as the decimal separator.
const FieldTexts& DefaultFieldTexts();

// The default text of one field with the given decimal separator in place of ".", so that
// the defaults convert under any regional setting.
std::string DefaultFieldText(Field field, char decimalSeparator);

// Every field's default text with the given separator.
FieldTexts DefaultFieldTexts(char decimalSeparator);

// Converts a real text: blanks, optional sign, digits with an optional fraction, an
// optional exponent, blanks. Empty optional when the text is rejected or its magnitude
// exceeds the largest double.
std::optional<double> ParseReal(std::string_view text, char decimalSeparator);

// Converts a count text: leading blanks, optional sign, decimal digits or a hexadecimal
// number after "$", "x", "X", "0x" or "0X". Empty optional when the text is rejected.
std::optional<std::int32_t> ParseCount(std::string_view text);

// Converts the eighteen texts into the record in field order, storing each field as soon as
// it is converted. On the first rejected text it stops and returns false: the fields before
// it hold the new values, it and those after keep what they held.
bool ReadCalculationInputs(const FieldTexts& texts, char decimalSeparator,
                           CalculationInputs& inputs);

// The message shown when a text cannot be converted.
inline constexpr std::string_view kInputNotCorrectMessage = "Input value is not correct!";

// The fifteen validity tests in order; the message of the first that fails, or nothing.
std::optional<std::string_view> ValidateCalculationInputs(const CalculationInputs& inputs);

} // namespace quorvane
