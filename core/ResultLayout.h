#pragma once
// The layout of the result text file, once, for the writer, the reader and the windows that
// show a file: the echo labels and their number formats, the column header, the station and
// exit rows, the titles and the average line. Bytes are ASCII except the degree-Celsius sign
// and eta, which are the Shift-JIS (code page 932) double-byte characters below; every line
// ends with CR LF.

#include "core/CalculationInputs.h"

#include <array>
#include <cstddef>
#include <string_view>

namespace quorvane::layout {

inline constexpr std::string_view kDegreeCelsius = "\x81\x8E";
inline constexpr std::string_view kEta = "\x83\xC5";
inline constexpr std::string_view kLineEnd = "\r\n";

// A number written right-justified with FormatFixedPadded(value, width, decimals).
struct NumberFormat {
    int width;
    int decimals;
};

// One line of the input echo: a 42-byte label ("=" in column 40, the value from column 43) and
// the value written with FormatFixed(value, precision, decimals); counts are written with
// FormatInteger and ignore the two numbers.
struct EchoLine {
    Field field;
    std::string_view label;
    int precision;
    int decimals;
};

inline constexpr std::size_t kEchoLabelLength = 42;

inline constexpr std::array<EchoLine, 17> kEchoLines = {{
    {Field::SlitWidth, "Slit Width                        (cm) =  ", 8, 2},
    {Field::SlitOpening, "Slit Opening                      (cm) =  ", 5, 2},
    {Field::SlitHeight, "Slit Height                       (cm) =  ", 6, 1},
    {Field::FlowRate, "Flow Rate                      (cm3/s) =  ", 8, 2},
    {Field::LayerCount, "Number of Layers                       =  ", 0, 0},
    {Field::HeightDivisionCount, "Number of Height Division              =  ", 0, 0},
    {Field::SutterbyEta0, "Sutterby Model Para. (\x83\xC5o)             =  ", 8, 3},
    {Field::SutterbyA, "Sutterby Model Para. (A)               =  ", 8, 3},
    {Field::SutterbyB, "Sutterby Model Para. (B)               =  ", 8, 3},
    {Field::ShiftAA, "Shift Factor Para. (AA)                =  ", 8, 1},
    {Field::ShiftBB, "Shift Factor Para. (BB)                =  ", 8, 3},
    {Field::Density, "Density                        (g/cm3) =  ", 5, 3},
    {Field::SpecificHeat, "Specific Heat               (cal/g.\x81\x8E) =  ", 5, 3},
    {Field::ThermalConductivity, "Thermal Conductivity     (cal/s.cm.\x81\x8E) =  ", 8, 6},
    {Field::WallTemperature1, "Wall Temperature -1               (\x81\x8E) =  ", 5, 1},
    {Field::WallTemperature2, "Wall Temperature -2               (\x81\x8E) =  ", 5, 1},
    {Field::InitialTemperature, "Initial Temperature               (\x81\x8E) =  ", 5, 1},
}};

namespace detail {
constexpr bool EchoLabelsAreWellFormed() {
    for (std::size_t i = 0; i < kEchoLines.size(); ++i) {
        const EchoLine& line = kEchoLines[i];
        if (static_cast<std::size_t>(line.field) != i || line.label.size() != kEchoLabelLength ||
            !line.label.ends_with(" =  "))
            return false;
    }
    return true;
}
} // namespace detail
static_assert(detail::EchoLabelsAreWellFormed(),
              "echo line i echoes field i, and every label is 42 bytes ending in \" =  \"");

// The part of an echo label a reader matches: the name, up to the blanks that pad it or the
// first byte outside ASCII, so that a file passed through another encoding still reads.
constexpr std::string_view EchoLabelName(std::string_view label) {
    std::size_t end = label.find("  ");
    for (std::size_t i = 0; i < end && i < label.size(); ++i)
        if (static_cast<unsigned char>(label[i]) >= 0x80) {
            end = i;
            break;
        }
    return label.substr(0, end);
}

// A run with any material but the built-in one echoes, in place of the lines of the five
// built-in material fields, the material's name, its law and shift (no shift line for a model
// that holds its own) and one line per coefficient given, in the program's units. Their labels
// are built like the others (EchoLabel); coefficients are written as the shortest text that
// reads back as the same double, since the fixed-point form would round small values to zero.
inline constexpr std::string_view kMaterialNameLabel = "Material";
inline constexpr std::string_view kLawLabel = "Viscosity Law";
inline constexpr std::string_view kShiftLabel = "Temperature Shift";
inline constexpr std::string_view kLawParameterName = "Law Para.";
inline constexpr std::string_view kShiftParameterName = "Shift Para.";
// A run that does not take the slit's own march (another geometry, or wall slip) echoes, in
// place of the slit's three lines, its geometry ("Geometry = tube"), the sizes that geometry
// uses in this order (the labels built with EchoLabel, unit cm), and when the melt slips the
// law and its coefficients in the program's units (written as the material's coefficients are).
// A tube echoes its one wall temperature in place of the two walls' lines.
inline constexpr std::string_view kGeometryLabel = "Geometry";
struct GeometryEchoLine {
    Field field;
    std::string_view name;
    int precision;
    int decimals;
};
inline constexpr std::array<GeometryEchoLine, 8> kGeometryEchoLines = {{
    {Field::SlitWidth, "Slit Width", 8, 2},
    {Field::SlitOpening, "Slit Opening", 5, 2},
    {Field::SlitOpeningOutlet, "Slit Opening at Outlet", 5, 2},
    {Field::SlitHeight, "Slit Height", 6, 1},
    {Field::Radius, "Radius", 6, 3},
    {Field::InnerRadius, "Inner Radius", 6, 3},
    {Field::OuterRadius, "Outer Radius", 6, 3},
    {Field::Length, "Length", 6, 1},
}};
inline constexpr std::string_view kTubeWallTemperatureName = "Wall Temperature";
inline constexpr int kTubeWallTemperaturePrecision = 5;
inline constexpr int kTubeWallTemperatureDecimals = 1;
inline constexpr std::string_view kSlipLawLabel = "Wall Slip";
inline constexpr std::string_view kSlipParameterName = "Slip Para.";
inline constexpr std::string_view kSlipCoefficientKey = "beta";
inline constexpr std::string_view kSlipExponentKey = "m";
inline constexpr std::string_view kSlipCriticalStressKey = "critical_stress";

// Column of the "=" of every echo label (1-based); the unit, when there is one, ends two
// columns before it.
inline constexpr std::size_t kEchoEqualsColumn = 40;

// Two empty lines follow the echo, then the column header and its units line.
inline constexpr int kEmptyLinesAfterEcho = 2;
inline constexpr std::string_view kColumnHeader =
    "   Z    T0    T25   T50   T75   T100   V0    V25   V50   V75   V100  PRESS";
inline constexpr std::string_view kUnitsHeader =
    "  (cm) (\x81\x8E)                          (cm/s)                        (kgf/cm2)";
inline constexpr int kHeadLineCount =
    static_cast<int>(kEchoLines.size()) + kEmptyLinesAfterEcho + 2;

// The headings of kColumnHeader, one per number of a station row.
inline constexpr std::size_t kStationColumnCount = 12;
constexpr std::array<std::string_view, kStationColumnCount> ColumnHeadings() {
    std::array<std::string_view, kStationColumnCount> words{};
    std::size_t count = 0;
    std::size_t i = 0;
    while (i < kColumnHeader.size() && count < words.size()) {
        while (i < kColumnHeader.size() && kColumnHeader[i] == ' ')
            ++i;
        const std::size_t start = i;
        while (i < kColumnHeader.size() && kColumnHeader[i] != ' ')
            ++i;
        if (i > start)
            words[count++] = kColumnHeader.substr(start, i - start);
    }
    return words;
}
inline constexpr auto kColumnHeadings = ColumnHeadings();
static_assert(kColumnHeadings.back() == "PRESS");

// A station row: the height, the temperatures at the five profile nodes, the velocities at
// the same nodes and the pressure above the outlet. Groups are separated by two blanks, the
// numbers inside a group by one.
inline constexpr int kProfileColumns = 5;
inline constexpr NumberFormat kHeightFormat{5, 1};      // cm
inline constexpr NumberFormat kTemperatureFormat{5, 1}; // degC
inline constexpr NumberFormat kVelocityFormat{5, 2};    // cm/s
inline constexpr NumberFormat kPressureFormat{5, 1};    // kgf/cm2
inline constexpr std::string_view kGroupGap = "  ";
inline constexpr std::string_view kColumnGap = " ";

// The 1-based nodes whose values the five temperature and velocity columns of a station row
// show, for a profile of `nodeCount` nodes: wall 1, the integer quarter, half and
// three-quarter nodes, wall 2. They sit at the quarter points only when the layer count is a
// multiple of four, and small grids repeat a node.
constexpr std::array<int, kProfileColumns> ProfileColumnNodes(int nodeCount) {
    const int layers = nodeCount - 1;
    return {1, layers / 4 + 1, layers / 2 + 1, (3 * layers) / 4 + 1, nodeCount};
}

// After the station rows: two empty lines, the exit-condition title and its two header lines,
// one row per node (node number right-justified in 3 bytes, then temperature and velocity),
// two empty lines and the flow-averaged outlet temperature.
inline constexpr int kEmptyLinesAfterTable = 2;
inline constexpr std::string_view kExitTitle = " [EXIT CONDITION]";
inline constexpr std::string_view kExitHeader = "         Temperature        Velocity";
inline constexpr std::string_view kExitUnits = "           (\x81\x8E)              (cm/s)";
inline constexpr int kExitNodeWidth = 3;
inline constexpr int kExitGapBeforeTemperature = 8;
inline constexpr int kExitGapBeforeVelocity = 13;
inline constexpr std::string_view kAverageLabel = "Average Temperature (\x81\x8E)        = ";
inline constexpr NumberFormat kAverageFormat{5, 1}; // degC

// Lines of a finished file.
constexpr int FinishedLineCount(int stationCount, int nodeCount) {
    return kHeadLineCount + stationCount + kEmptyLinesAfterTable + 3 + nodeCount +
           kEmptyLinesAfterTable + 1;
}
static_assert(FinishedLineCount(51, 21) == 101);

} // namespace quorvane::layout
