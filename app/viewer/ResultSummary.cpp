#include "app/viewer/ResultSummary.h"

#include "app/viewer/ChartElements.h"
#include "core/InputFields.h"
#include "core/NumberText.h"
#include "core/ResultLayout.h"

#include <QCoreApplication>

namespace quorvane {

namespace {

QString Text(const std::string& text) {
    return QString::fromStdString(text);
}

// A field's caption from the main window, without its trailing blank and with the degree
// sign written out.
QString Quantity(const InputField& field) {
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

// A value of the body, written as FormatFixedPadded writes it, without the padding.
QString BodyValue(double value, layout::NumberFormat format, char separator) {
    return Text(FormatFixed(value, format.width, format.decimals, separator));
}

QString Tr(const char* text) {
    return QCoreApplication::translate("ResultSummary", text);
}

} // namespace

QString AverageTemperatureText(const ResultContents& c) {
    return BodyValue(c.averageTemperature, layout::kAverageFormat, c.decimalSeparator);
}

std::vector<SummaryRow> SummaryRows(const ResultContents& c) {
    std::vector<SummaryRow> rows;
    rows.push_back({Tr("Flow-averaged outlet temperature (%1)").arg(DegreesCelsius()),
                    AverageTemperatureText(c)});
    if (!c.stations.empty())
        rows.push_back(
            {Tr("Pressure at the inlet (kgf/cm2)"),
             BodyValue(c.stations.front().pressure, layout::kPressureFormat, c.decimalSeparator)});
    for (const layout::EchoLine& line : layout::kEchoLines)
        rows.push_back({Quantity(InputFieldOf(line.field)), EchoValue(c, line)});
    return rows;
}

} // namespace quorvane
