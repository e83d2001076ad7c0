#include "core/ResultFile.h"

#include "core/GeometryRun.h"
#include "core/InputFields.h"
#include "core/ResultLayout.h"
#include "core/base/NumberText.h"
#include "core/base/Precision.h"
#include "core/material/Models.h"

#include <string>
#include <string_view>

namespace quorvane {

namespace {

void AppendLine(std::string& out, std::string_view line) {
    out += line;
    out += layout::kLineEnd;
}

void AppendNumber(std::string& out, double value, layout::NumberFormat format, char sep) {
    out += FormatFixedPadded(value, format.width, format.decimals, sep);
}

// A unit of the program's system as the file writes it, with its own degree sign.
std::string HeadUnit(Quantity quantity) {
    std::string unit(UnitsOf(quantity).programUnit);
    if (const std::size_t at = unit.find("degC"); at != std::string::npos)
        unit.replace(at, 4, layout::kDegreeCelsius);
    return unit;
}

void AppendParameters(std::string& out, std::string_view kind,
                      std::span<const ParameterInfo> params, const ParameterValues& values,
                      char sep) {
    for (std::size_t i = 0; i < params.size() && i < values.size(); ++i) {
        if (!IsGiven(values[i]))
            continue;
        out += EchoLabel(std::string(kind) + " (" + std::string(params[i].key) + ")",
                         HeadUnit(params[i].quantity));
        out += FormatShortest(values[i], sep);
        out += layout::kLineEnd;
    }
}

void AppendMaterial(std::string& out, const MaterialData& m, char sep) {
    AppendLine(out, EchoLabel(layout::kMaterialNameLabel, "") + m.name);
    AppendLine(out, EchoLabel(layout::kLawLabel, "") + m.law);
    if (!m.shift.empty())
        AppendLine(out, EchoLabel(layout::kShiftLabel, "") + m.shift);
    AppendParameters(out, layout::kLawParameterName, LawParameters(m), m.lawValues, sep);
    AppendParameters(out, layout::kShiftParameterName, ShiftParameters(m), m.shiftValues, sep);
}

// The geometry, its sizes and the slip, in place of the slit's three lines.
void AppendGeometry(std::string& out, const CalculationInputs& in, char sep) {
    const GapShape shape = ShapeOf(in);
    AppendLine(out, EchoLabel(layout::kGeometryLabel, "") + GapShapeOption(shape));
    for (const layout::GeometryEchoLine& line : layout::kGeometryEchoLines) {
        if (!FieldUsedBy(line.field, shape))
            continue;
        out += EchoLabel(line.name, "cm");
        out += FormatFixed(in.*InputFieldOf(line.field).real, line.precision, line.decimals, sep);
        out += layout::kLineEnd;
    }
    if (!in.Material || in.Material->slip.law == SlipLaw::None)
        return;
    const WallSlip& slip = in.Material->slip;
    AppendLine(out, EchoLabel(layout::kSlipLawLabel, "") + SlipLawName(slip.law));
    const auto parameter = [&](std::string_view key, std::string_view unit, double value) {
        out += EchoLabel(std::string(layout::kSlipParameterName) + " (" + std::string(key) + ")",
                         unit);
        out += FormatShortest(value, sep);
        out += layout::kLineEnd;
    };
    parameter(layout::kSlipCoefficientKey, "", slip.coefficient);
    if (slip.law == SlipLaw::Power)
        parameter(layout::kSlipExponentKey, "", slip.exponent);
    parameter(layout::kSlipCriticalStressKey, "gf/cm2", slip.criticalStress);
}

} // namespace

std::string EchoLabel(std::string_view name, std::string_view unit) {
    // The "=" stands in column 40; a unit ends in column 38, a blank between them.
    std::string label(name);
    const std::size_t unitText = unit.empty() ? 0 : unit.size() + 2;
    const std::size_t filled = label.size() + unitText;
    if (filled + 1 < layout::kEchoEqualsColumn - 1)
        label.append(layout::kEchoEqualsColumn - 2 - filled, ' ');
    else
        label += ' ';
    if (!unit.empty())
        label += "(" + std::string(unit) + ")";
    return label + " =  ";
}

std::string FormatInputEcho(const CalculationInputs& in, char sep) {
    std::string out;
    const bool ownMaterial = in.Material && !IsBuiltInCombination(*in.Material);
    const bool ownGeometry = !TakesSlitMarch(in);
    const bool tube = ShapeOf(in) == GapShape::Tube;
    for (const layout::EchoLine& line : layout::kEchoLines) {
        if (ownGeometry && line.field <= Field::SlitHeight) {
            if (line.field == Field::SlitWidth)
                AppendGeometry(out, in, sep);
            continue;
        }
        if (tube &&
            (line.field == Field::WallTemperature1 || line.field == Field::WallTemperature2)) {
            if (line.field == Field::WallTemperature1)
                AppendLine(
                    out, EchoLabel(layout::kTubeWallTemperatureName, layout::kDegreeCelsius) +
                             FormatFixed(in.WallTemperature, layout::kTubeWallTemperaturePrecision,
                                         layout::kTubeWallTemperatureDecimals, sep));
            continue;
        }
        if (ownMaterial && IsBuiltInMaterialField(line.field)) {
            if (line.field == Field::SutterbyEta0)
                AppendMaterial(out, *in.Material, sep);
            continue;
        }
        const InputField& field = InputFieldOf(line.field);
        out += line.label;
        out += field.kind == FieldKind::Count
                   ? FormatInteger(in.*field.count)
                   : FormatFixed(in.*field.real, line.precision, line.decimals, sep);
        out += layout::kLineEnd;
    }
    for (int k = 0; k < layout::kEmptyLinesAfterEcho; ++k)
        AppendLine(out, "");
    AppendLine(out, layout::kColumnHeader);
    AppendLine(out, layout::kUnitsHeader);
    return out;
}

std::optional<OutputFile> WriteInputEcho(const CalculationInputs& in, char sep,
                                         std::string& reason) {
    const std::string head = FormatInputEcho(in, sep);
    std::optional<OutputFile> file = OutputFile::Create(in.SaveFileName, reason);
    if (file)
        file->Write(head);
    return file;
}

double FlowAveragedTemperature(const StationTable& table) {
    const int last = table.stationCount();
    const int n = table.nodeCount();
    // Trapezoidal integrals of v*t and v across the equally spaced nodes; the common factor
    // of half the spacing cancels.
    double sw = 0;
    double swt = 0;
    for (int node = 2; node <= n - 1; ++node) {
        const double v = table.velocity(node, last);
        sw = Store(Ext(sw) + 2.0L * v);
        swt = Store(Ext(swt) + 2.0L * v * table.temperature(node, last));
    }
    const Ext v1 = table.velocity(1, last), vn = table.velocity(n, last);
    const Ext t1 = table.temperature(1, last), tn = table.temperature(n, last);
    return Store((v1 * t1 + vn * tn + swt) / (v1 + vn + sw));
}

std::string FormatResultTables(const StationTable& table, double average, char sep) {
    using namespace layout;
    const int nodes = table.nodeCount();
    const int stations = table.stationCount();
    const auto profileNodes = ProfileColumnNodes(nodes);

    std::string out;
    out.reserve(static_cast<std::size_t>(stations) * 80 + static_cast<std::size_t>(nodes) * 40 +
                200);
    for (int s = 1; s <= stations; ++s) {
        AppendNumber(out, table.z(s), kHeightFormat, sep);
        out += kGroupGap;
        for (int k = 0; k < kProfileColumns; ++k) {
            if (k > 0)
                out += kColumnGap;
            AppendNumber(out, table.temperature(profileNodes[k], s), kTemperatureFormat, sep);
        }
        out += kGroupGap;
        for (int k = 0; k < kProfileColumns; ++k) {
            if (k > 0)
                out += kColumnGap;
            AppendNumber(out, table.velocity(profileNodes[k], s), kVelocityFormat, sep);
        }
        out += kGroupGap;
        AppendNumber(out, table.pressure(s), kPressureFormat, sep);
        out += kLineEnd;
    }
    for (int k = 0; k < kEmptyLinesAfterTable; ++k)
        AppendLine(out, "");
    AppendLine(out, kExitTitle);
    AppendLine(out, kExitHeader);
    AppendLine(out, kExitUnits);
    for (int node = 1; node <= nodes; ++node) {
        const std::string number = FormatInteger(node);
        if (number.size() < static_cast<std::size_t>(kExitNodeWidth))
            out.append(static_cast<std::size_t>(kExitNodeWidth) - number.size(), ' ');
        out += number;
        out.append(static_cast<std::size_t>(kExitGapBeforeTemperature), ' ');
        AppendNumber(out, table.temperature(node, stations), kTemperatureFormat, sep);
        out.append(static_cast<std::size_t>(kExitGapBeforeVelocity), ' ');
        AppendNumber(out, table.velocity(node, stations), kVelocityFormat, sep);
        out += kLineEnd;
    }
    for (int k = 0; k < kEmptyLinesAfterTable; ++k)
        AppendLine(out, "");
    out += kAverageLabel;
    AppendNumber(out, average, kAverageFormat, sep);
    out += kLineEnd;
    return out;
}

void WriteResultTables(OutputFile& file, const StationTable& table, double average, char sep) {
    file.Write(FormatResultTables(table, average, sep));
    file.Close();
}

} // namespace quorvane
