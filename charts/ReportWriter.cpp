#include "charts/ReportWriter.h"

#include "core/base/WholeFile.h"
#include "core/material/Models.h"
#include "core/material/Quantity.h"

#include <QBuffer>
#include <QByteArray>
#include <QChart>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QGraphicsScene>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>
#include <span>

namespace quorvane {

namespace {

QString Text(std::string_view text) {
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

QString Tr(const char* text) {
    return QCoreApplication::translate("ReportWriter", text);
}

QString Number(double value) {
    return QString::number(value, 'g', 6);
}

QString Coefficients(std::span<const ParameterInfo> parameters, const ParameterValues& values) {
    QStringList parts;
    for (std::size_t i = 0; i < parameters.size() && i < values.size(); ++i)
        parts << QStringLiteral("%1 = %2 %3")
                     .arg(Text(parameters[i].key), Number(values[i]),
                          Text(UnitsOf(parameters[i].quantity).programUnit))
                     .trimmed();
    return parts.join(QStringLiteral(", "));
}

// Lays out lines, tables and pictures down the pages of a PDF, starting a page when the next
// piece does not fit on the one in hand.
class PageFlow {
public:
    // The size at which charts are laid out before they are scaled to the page's width.
    static constexpr QSizeF kChartSize{900, 540};

    PageFlow(QPdfWriter& writer, QPainter& painter)
        : writer_(writer), painter_(painter), width_(painter.viewport().width()),
          height_(painter.viewport().height()) {}

    int pages() const { return pages_; }
    double width() const { return width_; }

    // A heading, on the page of the `following` height that comes after it.
    void heading(const QString& text, double points, double following = 0) {
        QFont font = bodyFont();
        font.setPointSizeF(points);
        font.setBold(true);
        room(QFontMetricsF(font, &writer_).height() * 1.6 + following);
        y_ += QFontMetricsF(font, &writer_).height() * 0.4;
        write(font, 0, text);
    }

    // Wrapped text, a paragraph per line of `text`.
    void paragraph(const QString& text) {
        const QFont font = bodyFont();
        painter_.setFont(font);
        for (const QString& line : text.split(QLatin1Char('\n'))) {
            const QRectF bounds =
                painter_.boundingRect(QRectF(0, 0, width_, height_), Qt::TextWordWrap, line);
            room(bounds.height());
            painter_.setFont(font);
            painter_.drawText(QRectF(0, y_, width_, bounds.height()), Qt::TextWordWrap, line);
            y_ += bounds.height();
        }
    }

    // Rows of cells, the first column as wide as its longest cell.
    // Rows of cells in columns; a row of one cell is a line as wide as the page. A table too
    // wide for the page wraps its cells between words, in a smaller type when even its longest
    // words do not fit.
    void table(const std::vector<QStringList>& rows) {
        QFont font = bodyFont();
        std::vector<double> widths;
        for (double points = 10; points >= 6; points -= 1) {
            font.setPointSizeF(points);
            widths = columnWidths(rows, font);
            if (!widths.empty() || points <= 6)
                break;
        }
        if (widths.empty())
            widths = columnWidths(rows, font, true);
        painter_.setFont(font);
        const QFontMetricsF metrics(font, &writer_);
        const double gap = metrics.horizontalAdvance(QStringLiteral("M"));
        for (const QStringList& row : rows) {
            if (row.size() < 2) {
                paragraph(row.value(0));
                painter_.setFont(font);
                continue;
            }
            double height = metrics.height();
            for (qsizetype c = 0; c < row.size(); ++c)
                height = std::max(height,
                                  painter_
                                      .boundingRect(QRectF(0, 0, widths[std::size_t(c)], height_),
                                                    Qt::TextWordWrap, row[c])
                                      .height());
            room(height);
            double x = 0;
            for (qsizetype c = 0; c < row.size(); ++c) {
                painter_.drawText(QRectF(x, y_, widths[std::size_t(c)], height), Qt::TextWordWrap,
                                  row[c]);
                x += widths[std::size_t(c)] + gap;
            }
            y_ += height;
        }
    }

    // A chart drawn through its scene, so as lines and text, as wide as the page.
    void chart(QChart* chart) {
        const QRectF was = chart->geometry();
        chart->setGeometry(QRectF(QPointF(0, 0), kChartSize));
        const double height = chartHeight();
        room(height + 20);
        if (chart->scene() != nullptr)
            chart->scene()->render(&painter_, QRectF(0, y_, width_, height),
                                   chart->mapRectToScene(QRectF(QPointF(0, 0), kChartSize)));
        y_ += height + 20;
        chart->setGeometry(was);
    }

    // The height of a chart on the page.
    double chartHeight() const { return width_ * kChartSize.height() / kChartSize.width(); }

private:
    // The widths of the columns of `rows` in `font`: each cell whole when the page is wide
    // enough, else each column's longest word and a share of the room left in proportion to
    // what more its cells need. Empty when the longest words do not fit, unless `anyway`.
    std::vector<double> columnWidths(const std::vector<QStringList>& rows, const QFont& font,
                                     bool anyway = false) const {
        const QFontMetricsF metrics(font, &writer_);
        std::vector<double> whole;
        std::vector<double> least;
        for (const QStringList& row : rows) {
            if (row.size() < 2)
                continue;
            for (qsizetype c = 0; c < row.size(); ++c) {
                const auto column = std::size_t(c);
                if (whole.size() <= column) {
                    whole.resize(column + 1, 0);
                    least.resize(column + 1, 0);
                }
                whole[column] = std::max(whole[column], metrics.horizontalAdvance(row[c]));
                for (const QString& word : row[c].split(QLatin1Char(' ')))
                    least[column] = std::max(least[column], metrics.horizontalAdvance(word));
            }
        }
        const double gap = metrics.horizontalAdvance(QStringLiteral("M"));
        const double room = width_ - gap * double(std::max<std::size_t>(whole.size(), 1) - 1);
        double wholeSum = 0;
        double leastSum = 0;
        for (std::size_t c = 0; c < whole.size(); ++c) {
            wholeSum += whole[c];
            leastSum += least[c];
        }
        if (wholeSum <= room)
            return whole;
        if (leastSum > room)
            return anyway ? least : std::vector<double>{};
        std::vector<double> widths = least;
        const double share = (room - leastSum) / (wholeSum - leastSum);
        for (std::size_t c = 0; c < whole.size(); ++c)
            widths[c] += (whole[c] - least[c]) * share;
        return widths;
    }

    QFont bodyFont() const {
        QFont font = painter_.font();
        font.setPointSizeF(10);
        font.setBold(false);
        // No ligatures: "fl" set as one glyph would be found by no search for "flow".
        font.setStyleStrategy(QFont::PreferNoShaping);
        return font;
    }

    void write(const QFont& font, double x, const QString& text) {
        const QFontMetricsF metrics(font, &writer_);
        painter_.setFont(font);
        painter_.drawText(QPointF(x, y_ + metrics.ascent()), text);
        y_ += metrics.height();
        painter_.setFont(bodyFont());
    }

    // Starts a page when `height` more does not fit on this one (unless the page is empty).
    void room(double height) {
        if (y_ + height <= height_ || y_ == 0)
            return;
        writer_.newPage();
        ++pages_;
        y_ = 0;
    }

    QPdfWriter& writer_;
    QPainter& painter_;
    double width_;
    double height_;
    double y_ = 0;
    int pages_ = 1;
};

} // namespace

QStringList MaterialLines(const MaterialData& material) {
    QStringList lines;
    lines << Tr("Material: %1").arg(material.name.empty() ? Tr("(unnamed)") : Text(material.name));
    if (!material.source.empty())
        lines << Tr("Source: %1").arg(Text(material.source));
    if (const CombinedDefinition* combined = FindCombined(material.law)) {
        lines << Tr("Law and shift: %1").arg(Text(material.law));
        lines << QStringLiteral("eta = ") + Text(combined->formula);
    } else {
        lines << Tr("Law: %1, shift: %2").arg(Text(material.law), Text(material.shift));
        if (const LawDefinition* law = FindLaw(material.law))
            lines << Tr("eta = aT eta_ref(aT g) with g the shear rate, eta_ref(g) = %1")
                         .arg(Text(law->formula));
        if (const ShiftDefinition* shift = FindShift(material.shift))
            lines << QStringLiteral("aT = ") + Text(shift->formula);
    }
    const QString law = Coefficients(LawParameters(material), material.lawValues);
    if (!law.isEmpty())
        lines << Tr("Coefficients: %1").arg(law);
    const QString shift = Coefficients(ShiftParameters(material), material.shiftValues);
    if (!shift.isEmpty())
        lines << Tr("Shift coefficients: %1").arg(shift);
    if (material.range) {
        const MaterialRange& range = *material.range;
        QString text = Tr("Range: %1 to %2 degC, shear rate %3 to %4 1/s")
                           .arg(Number(range.temperatureMin), Number(range.temperatureMax),
                                Number(range.shearRateMin), Number(range.shearRateMax));
        if (range.pressureMax)
            text += Tr(", gauge pressure up to %1 MPa").arg(Number(*range.pressureMax));
        lines << text;
    }
    return lines;
}

namespace {

// The report through `writer`, whose file or device is named `name` in messages.
int WriteReportWith(QPdfWriter& writer, const QString& name, const ReportContent& content,
                    QString* error) {
    writer.setTitle(content.title);
    writer.setCreator(QStringLiteral("Quorvane"));
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(18, 18, 18, 18), QPageLayout::Millimeter);
    writer.setResolution(300);
    QPainter painter;
    if (!painter.begin(&writer)) {
        if (error != nullptr)
            *error = Tr("%1 cannot be written.").arg(name);
        return 0;
    }
    PageFlow flow(writer, painter);
    flow.heading(Tr("Report of %1").arg(content.title), 16);

    flow.heading(Tr("Results and inputs"), 12);
    flow.table(content.rows);

    flow.heading(Tr("Material"), 12);
    flow.paragraph(content.material.join(QLatin1Char('\n')));

    flow.heading(Tr("Notes"), 12);
    flow.paragraph(content.notes.isEmpty() ? Tr("The run made no notes.") : content.notes);

    if (!content.gridCheck.isEmpty()) {
        flow.heading(Tr("Grid check"), 12);
        std::vector<QStringList> check;
        for (const QString& line : content.gridCheck.split(QLatin1Char('\n')))
            check.push_back(line.split(QLatin1Char('\t')));
        flow.table(check);
    }

    if (!content.charts.empty()) {
        flow.heading(Tr("Charts"), 12, flow.chartHeight());
        for (QChart* chart : content.charts)
            flow.chart(chart);
    }
    if (!painter.end()) {
        if (error != nullptr)
            *error = Tr("%1 cannot be written.").arg(name);
        return 0;
    }
    return flow.pages();
}

} // namespace

int WriteReport(const QString& path, const ReportContent& content, QString* error) {
    // Written whole or not at all, as the tools' outputs: a failed write leaves the file that
    // was there.
    const QString name = QFileInfo(path).fileName();
    QByteArray pdf;
    QBuffer buffer(&pdf);
    buffer.open(QIODevice::WriteOnly);
    const int pages = WriteReport(&buffer, name, content, error);
    if (pages == 0)
        return 0;
    try {
        WriteWholeFile(QFile::encodeName(path).toStdString(),
                       std::string_view(pdf.constData(), std::size_t(pdf.size())));
    } catch (const WholeFileError& failed) {
        if (error != nullptr)
            *error =
                Tr("%1 cannot be written: %2.").arg(name, QString::fromStdString(failed.cause()));
        return 0;
    }
    return pages;
}

int WriteReport(QIODevice* device, const QString& name, const ReportContent& content,
                QString* error) {
    QPdfWriter writer(device);
    return WriteReportWith(writer, name, content, error);
}

} // namespace quorvane
