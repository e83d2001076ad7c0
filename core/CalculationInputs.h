#pragma once
// The run inputs: the one record a run reads, the conversions of the eighteen field texts
// into it, and the ordered validity tests a run must pass before anything is written.

#include "core/GapGeometry.h"
#include "core/material/MaterialData.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quorvane {

// One run's inputs. Units, defaults, captions and option names of every field are in
// kInputFields (core/InputFields.h), in this order of reading.
struct CalculationInputs {
    double SlitWidth = 0;                 // cm, extent of the walls across the flow
    double SlitOpening = 0;               // cm, gap between the two walls (H)
    double SlitHeight = 0;                // cm, length of the slit along the flow
    double FlowRate = 0;                  // cm3/s
    double SutterbyEta0 = 0;              // gf.s/cm2, zero-shear viscosity of the built-in law
    double SutterbyA = 0;                 // Sutterby exponent A
    double SutterbyB = 0;                 // s, Sutterby time constant B
    double ShiftAA = 0;                   // K, shift factor exp(AA / (T + 273) + BB)
    double ShiftBB = 0;                   // shift-factor offset BB
    double Density = 0;                   // g/cm3
    double SpecificHeat = 0;              // cal/g.degC
    double ThermalConductivity = 0;       // cal/cm.s.degC (k)
    double WallTemperature1 = 0;          // degC, wall at y = 0 (node 1)
    double WallTemperature2 = 0;          // degC, wall at y = H (the last node)
    double InitialTemperature = 0;        // degC, uniform across the inlet
    std::int32_t LayerCount = 0;          // layers across the opening: nodes 1..LayerCount+1
    std::int32_t HeightDivisionCount = 0; // divisions along the height
    std::string SaveFileName;             // result file path, exactly as typed
    // The channel: "slit" (or empty), "tapered-slit", "tube" or "annulus". The slit fields
    // above describe a slit and a tapered slit; a tube and an annulus have their own sizes.
    std::string Geometry;
    double SlitOpeningOutlet = 0; // cm, a tapered slit's opening at the outlet
    double Radius = 0;            // cm, a tube's
    double InnerRadius = 0;       // cm, an annulus's inner wall (wall 1)
    double OuterRadius = 0;       // cm, an annulus's outer wall (wall 2)
    double Length = 0;            // cm, a tube's or an annulus's length along the flow
    double WallTemperature = 0;   // degC, a tube's one wall
    // The material, when it is not the built-in one; the five Sutterby and shift fields above
    // are then not used. Not one of the eighteen fields: a front end sets it.
    std::optional<MaterialData> Material;
};

// The input fields in the order they are read; kInputFields describes each. The eighteen of
// the window's form come first, field k fed by its Edit(k+1); the geometry's follow.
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
    Geometry,
    SlitOpeningOutlet,
    Radius,
    InnerRadius,
    OuterRadius,
    Length,
    WallTemperature,
};
inline constexpr int kFieldCount = 25;
// The fields of the window's form: Field::SlitWidth to Field::SaveFileName.
inline constexpr int kFormFieldCount = 18;

using FieldTexts = std::array<std::string, kFieldCount>;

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

// Converts the texts into the record in field order, storing each field as soon as
// it is converted. On the first rejected text it stops and returns false: the fields before
// it hold the new values, it and those after keep what they held.
bool ReadCalculationInputs(const FieldTexts& texts, char decimalSeparator,
                           CalculationInputs& inputs);

// The message shown when a text cannot be converted.
inline constexpr std::string_view kInputNotCorrectMessage = "Input value is not correct!";

// The validity tests in order: the geometry's name, then the fields the geometry uses (those of
// the others are converted but not tested), then an annulus's radii and a taper's angle; the
// message of the first that fails, or nothing. A slit's tests are the fifteen of the form.
std::optional<std::string_view> ValidateCalculationInputs(const CalculationInputs& inputs);

struct InputField; // core/InputFields.h

// What a field's validity test accepts, as a tool's messages say it: "must be > 0",
// "must be 2 to 100", "must not be empty".
std::string ValidRangeText(const InputField& field);

// Why a record of texts cannot run: the message the window shows and, for a front end that
// can say more than the window does, which option's text it is and why: "layers: "1.5" is
// not taken as a whole number", "flow-rate: -5; must be > 0".
struct InputRejection {
    std::string_view message;
    std::string detail;
};

// The geometry of the record: its shape (a slit when the name is empty or unknown) and sizes.
GapShape ShapeOf(const CalculationInputs& inputs);
GapGeometry GeometryOf(const CalculationInputs& inputs);

// ReadCalculationInputs, then ValidateCalculationInputs: why the record cannot run, or
// nothing when it can.
std::optional<InputRejection> ReadValidCalculationInputs(const FieldTexts& texts,
                                                         char decimalSeparator,
                                                         CalculationInputs& inputs);

} // namespace quorvane
