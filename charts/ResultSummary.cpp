#include "charts/ResultSummary.h"

#include "charts/ChartElements.h"
#include "core/InputFields.h"
#include "core/ResultLayout.h"
#include "core/base/DisplayNumbers.h"
#include "core/base/NumberText.h"
#include "core/material/Models.h"

#include <QCoreApplication>

#include <algorithm>

namespace quorvane {

namespace {

QString Text(const std::string& text) {
    return QString::fromStdString(text);
}

// A field's caption from the main window, without its trailing blank and with the degree
// sign written out.
QString FieldQuantity(const InputField& field) {
    QString caption = QString::fromLatin1(field.caption.data(), qsizetype(field.caption.size()));
    return caption.trimmed().replace(QLatin1String("degC"), DegreesCelsius());
}

QString EchoValue(const ResultContents& c, const layout::EchoLine& line) {
    const InputField& field = InputFieldOf(line.field);
    if (field.kind == FieldKind::Count)
        return Text(FormatInteger(c.inputs.*field.count));
    return Text(
        FormatFixed(c.inputs.*field.real, line.precision, line.decimals, c.decimalSeparator));
}

QString Tr(const char* text) {
    return QCoreApplication::translate("ResultSummary", text);
}

QString UnitText(Quantity quantity) {
    const std::string_view unit = UnitsOf(quantity).programUnit;
    return QString::fromLatin1(unit.data(), qsizetype(unit.size()))
        .replace(QLatin1String("degC"), DegreesCelsius());
}

void AppendParameterRows(std::vector<SummaryRow>& rows, const QString& kind,
                         std::span<const ParameterInfo> params, const ParameterValues& values,
                         char separator) {
    for (std::size_t i = 0; i < params.size() && i < values.size(); ++i) {
        if (!IsGiven(values[i]))
            continue;
        QString name = kind + QStringLiteral(" ") +
                       QString::fromLatin1(params[i].key.data(), qsizetype(params[i].key.size()));
        const QString unit = UnitText(params[i].quantity);
        if (!unit.isEmpty())
            name += QStringLiteral(" (%1)").arg(unit);
        rows.push_back({name, Text(WrittenText(values[i], separator))});
    }
}

// A material other than the built-in one: its name, law and shift and its coefficients, in
// place of the five built-in material fields.
void AppendMaterialRows(std::vector<SummaryRow>& rows, const MaterialData& m, char separator) {
    rows.push_back({Tr("Material"), Text(m.name)});
    rows.push_back({Tr("Viscosity law"), Text(m.shift.empty() ? m.law : m.law + " + " + m.shift)});
    AppendParameterRows(rows, Tr("Law"), LawParameters(m), m.lawValues, separator);
    AppendParameterRows(rows, Tr("Shift"), ShiftParameters(m), m.shiftValues, separator);
}

} // namespace

QString BodyValue(double value, layout::NumberFormat format, char separator) {
    return Text(FormatFixed(value, format.width, format.decimals, separator));
}

QString AverageTemperatureText(const ResultContents& c) {
    return BodyValue(c.averageTemperature, layout::kAverageFormat, c.decimalSeparator);
}

std::vector<SummaryRow> SummaryRows(const ResultContents& c, const std::vector<SummaryRow>& derived,
                                    DerivedUnits units) {
    std::vector<SummaryRow> rows;
    rows.push_back({Tr("Flow-averaged outlet temperature (%1)").arg(DegreesCelsius()),
                    AverageTemperatureText(c)});
    if (!c.stations.empty() && units.system == DerivedUnits::System::Program)
        rows.push_back(
            {Tr("Pressure at the inlet (kgf/cm2)"),
             BodyValue(c.stations.front().pressure, layout::kPressureFormat, c.decimalSeparator)});
    rows.insert(rows.end(), derived.begin(), derived.end());
    const bool ownMaterial = c.inputs.Material && !IsBuiltInCombination(*c.inputs.Material);
    // Another geometry than the slit: its name and the sizes it has in place of the slit's.
    const GapShape shape = ShapeOf(c.inputs);
    if (shape != GapShape::Slit) {
        rows.push_back({Tr("Geometry"), Text(GapShapeName(shape))});
        for (const layout::GeometryEchoLine& line : layout::kGeometryEchoLines)
            if (line.field > Field::SaveFileName && FieldUsedBy(line.field, shape))
                rows.push_back(
                    {FieldQuantity(InputFieldOf(line.field)),
                     Text(FormatFixed(c.inputs.*InputFieldOf(line.field).real, line.precision,
                                      line.decimals, c.decimalSeparator))});
        if (shape == GapShape::Tube)
            rows.push_back(
                {FieldQuantity(InputFieldOf(Field::WallTemperature)),
                 Text(FormatFixed(c.inputs.WallTemperature, layout::kTubeWallTemperaturePrecision,
                                  layout::kTubeWallTemperatureDecimals, c.decimalSeparator))});
    }
    if (c.inputs.Material && c.inputs.Material->slip.law != SlipLaw::None)
        rows.push_back({Tr("Wall slip"), Text(SlipLawName(c.inputs.Material->slip.law))});
    for (const layout::EchoLine& line : layout::kEchoLines) {
        if (!FieldUsedBy(line.field, shape))
            continue;
        if (ownMaterial && IsBuiltInMaterialField(line.field)) {
            if (line.field == Field::SutterbyEta0)
                AppendMaterialRows(rows, *c.inputs.Material, c.decimalSeparator);
            continue;
        }
        rows.push_back({FieldQuantity(InputFieldOf(line.field)), EchoValue(c, line)});
    }
    return rows;
}

std::vector<SideBySideRow> SideBySide(const std::vector<std::vector<SummaryRow>>& files) {
    std::vector<SideBySideRow> rows;
    for (std::size_t f = 0; f < files.size(); ++f) {
        // A quantity new to the table goes after the one this file showed before it.
        std::size_t next = 0;
        for (const SummaryRow& row : files[f]) {
            auto it = std::find_if(rows.begin(), rows.end(), [&](const SideBySideRow& r) {
                return r.quantity == row.quantity;
            });
            if (it == rows.end())
                it = rows.insert(rows.begin() + std::ptrdiff_t(next),
                                 {row.quantity, std::vector<QString>(files.size())});
            it->values[f] = row.value;
            next = std::size_t(it - rows.begin()) + 1;
        }
    }
    return rows;
}

} // namespace quorvane
