#include "app/viewer/StudyChart.h"

#include "app/viewer/StudyHistogram.h"
#include "charts/ChartElements.h"
#include "charts/ResultChartView.h"
#include "core/DerivedUnits.h"
#include "core/InputFields.h"
#include "core/base/DisplayNumbers.h"

#include <QAreaSeries>
#include <QChart>
#include <QCoreApplication>
#include <QLegend>
#include <QLineSeries>
#include <QScatterSeries>
#include <QValueAxis>

#include <algorithm>
#include <optional>
#include <vector>

namespace quorvane {

namespace {

QString Tr(const char* text) {
    return QCoreApplication::translate("StudyChart", text);
}

QString Text(const std::string& text) {
    return QString::fromStdString(text);
}

// The numbers of a summary are written with a full stop, and so are the chart's.
constexpr char kSeparator = '.';

// One case drawn: its values and what the pointer shows near it.
struct Point {
    double x = 0;
    double y = 0;
    QString text;
};

QString CasesText(int count) {
    return count == 1 ? Tr("1 case") : Tr("%1 cases").arg(count);
}

QString GroupName(const std::string& column, const std::string& value) {
    return Tr("%1 = %2").arg(Text(column), value.empty() ? Tr("(empty)") : Text(value));
}

// "Row 12: runs/r_012.txt", then each value charted on a line of its own.
QString CaseText(const StudySummary& summary, const SummaryCase& c, const QStringList& lines) {
    const std::vector<std::size_t> leading = summary.columnsOf(StudyColumnRole::Leading);
    QString text = Tr("Row %1: %2").arg(Text(c.cells[leading[0]]), Text(c.cells[leading[1]]));
    for (const QString& line : lines)
        text += QLatin1Char('\n') + line;
    return text;
}

QString ValueLine(const StudySummary& summary, const SummaryCase& c, std::size_t column) {
    return Tr("%1: %2").arg(Text(summary.columns()[column].name), Text(summary.text(c, column)));
}

void LinesOrPoints(const StudySummary& summary, const StudyChartChoice& choice,
                   const ChartLook& look, StudyPlot& plot) {
    QChart* chart = plot.chart;
    const std::optional<std::size_t> xColumn = summary.column(choice.x);
    const std::optional<std::size_t> yColumn = summary.column(choice.y);
    const std::optional<std::size_t> found =
        choice.group.empty() ? std::nullopt : summary.column(choice.group);
    const bool grouped = found.has_value();
    const std::size_t groupColumn = found.value_or(0);
    if (!xColumn || !yColumn) {
        plot.missing = int(summary.finished().size());
        chart->legend()->hide();
        return;
    }
    chart->setTitle(Tr("%1 against %2").arg(Text(choice.y), Text(choice.x)));
    QValueAxis* x = NewAxis(chart, Qt::AlignBottom, ColumnTitle(choice.x));
    QValueAxis* y = NewAxis(chart, Qt::AlignLeft, ColumnTitle(choice.y));

    const std::vector<std::string> groups =
        grouped ? summary.distinctValues(groupColumn) : std::vector<std::string>{std::string()};
    Span xSpan;
    Span ySpan;
    for (std::size_t g = 0; g < groups.size(); ++g) {
        std::vector<Point> points;
        for (const SummaryCase* c : summary.finished()) {
            if (grouped && summary.text(*c, groupColumn) != groups[g])
                continue;
            const std::optional<double> xv = summary.number(*c, *xColumn);
            const std::optional<double> yv = summary.number(*c, *yColumn);
            if (!xv || !yv) {
                ++plot.missing;
                continue;
            }
            QStringList lines{ValueLine(summary, *c, *xColumn), ValueLine(summary, *c, *yColumn)};
            if (grouped)
                lines.prepend(ValueLine(summary, *c, groupColumn));
            points.push_back({*xv, *yv, CaseText(summary, *c, lines)});
            xSpan.add(*xv);
            ySpan.add(*yv);
        }
        const int index = int(g);
        const QColor colour = SeriesColour(look, index);
        const QString name = grouped ? GroupName(choice.group, groups[g]) : Text(choice.y);
        const QString id = QStringLiteral("study%1").arg(index);
        QXYSeries* series = nullptr;
        if (choice.kind == StudyChartKind::Points) {
            auto* scatter = new QScatterSeries;
            scatter->setName(name);
            scatter->setObjectName(id);
            scatter->setMarkerSize(7);
            scatter->setColor(colour);
            scatter->setBorderColor(colour);
            series = scatter;
        } else {
            // Through the cases from the smallest input up, each case marked.
            std::stable_sort(points.begin(), points.end(),
                             [](const Point& a, const Point& b) { return a.x < b.x; });
            QLineSeries* line = NewLine(name, id, colour, SeriesStyle(index));
            line->setPointsVisible(true);
            series = line;
        }
        QStringList texts;
        for (const Point& p : points) {
            series->append(p.x, p.y);
            texts.append(p.text);
        }
        series->setProperty(kPointTextsProperty, texts);
        plot.shown += int(points.size());
        Attach(chart, series, x, y);
    }
    if (!grouped)
        chart->legend()->hide();
    if (choice.kind == StudyChartKind::Points && !grouped && plot.shown > 0) {
        const std::optional<Description> d = DescribeColumn(summary, choice.y);
        if (d) {
            const struct {
                const char* id;
                QString name;
                double value;
                Qt::PenStyle style;
            } levels[] = {{"mean", Tr("mean"), d->mean, Qt::SolidLine},
                          {"p5", Tr("5 %"), d->p5, Qt::DashLine},
                          {"p50", Tr("50 %"), d->p50, Qt::DotLine},
                          {"p95", Tr("95 %"), d->p95, Qt::DashLine}};
            for (const auto& level : levels) {
                QLineSeries* line =
                    NewLevel(level.name + QStringLiteral(" ") +
                                 QString::fromStdString(DisplayText(level.value, kSeparator)),
                             QLatin1String(level.id), look.ink, level.style, level.value, xSpan.lo,
                             xSpan.hi);
                Attach(chart, line, x, y);
            }
            chart->legend()->show();
        }
    }
    if (plot.shown == 0) {
        // Nothing finished yet: axes from 0 to 1 until there is.
        for (Span* span : {&xSpan, &ySpan}) {
            span->add(0);
            span->add(1);
        }
    }
    SetDataRange(x, xSpan);
    SetDataRange(y, ySpan);
}

void HistogramOf(const StudySummary& summary, const StudyChartChoice& choice, const ChartLook& look,
                 StudyPlot& plot) {
    QChart* chart = plot.chart;
    chart->legend()->hide();
    const std::optional<std::size_t> column = summary.column(choice.y);
    if (!column) {
        plot.missing = int(summary.finished().size());
        return;
    }
    std::vector<double> values;
    for (const SummaryCase* c : summary.finished()) {
        if (const std::optional<double> v = summary.number(*c, *column))
            values.push_back(*v);
        else
            ++plot.missing;
    }
    plot.shown = int(values.size());
    const int bins = choice.bins > 0 ? choice.bins : DefaultBinCount(values.size());
    const Histogram histogram = MakeHistogram(values, bins);

    chart->setTitle(Tr("%1 over %2").arg(Text(choice.y), CasesText(int(values.size()))));
    QValueAxis* x = NewAxis(chart, Qt::AlignBottom, ColumnTitle(choice.y));
    QValueAxis* y = NewAxis(chart, Qt::AlignLeft, Tr("Cases"));
    const QColor colour = SeriesColour(look, 0);
    auto* outline = new QLineSeries;
    auto* tops = new QScatterSeries;
    tops->setObjectName(QStringLiteral("bins"));
    tops->setName(Tr("Bins"));
    tops->setMarkerSize(6);
    tops->setColor(look.ink);
    tops->setBorderColor(look.ink);
    QStringList texts;
    Span counts;
    counts.add(0);
    const int n = int(histogram.counts.size());
    for (int b = 0; b < n; ++b) {
        const double count = histogram.counts[std::size_t(b)];
        const double lower = histogram.lowerEdge(b);
        const double upper = histogram.upperEdge(b);
        // Each bar down to the axis on both sides: a line between neighbouring bars.
        outline->append(lower, 0);
        outline->append(lower, count);
        outline->append(upper, count);
        outline->append(upper, 0);
        tops->append((lower + upper) / 2, count);
        texts.append(Tr("%1 from %2 to %3")
                         .arg(Text(choice.y),
                              QString::fromStdString(DisplayText(lower, kSeparator)),
                              QString::fromStdString(DisplayText(upper, kSeparator))) +
                     QLatin1Char('\n') + CasesText(int(count)));
        counts.add(count);
    }
    tops->setProperty(kPointTextsProperty, texts);
    auto* bars = new QAreaSeries(outline);
    bars->setObjectName(QStringLiteral("histogram"));
    bars->setName(Text(choice.y));
    QColor fill = colour;
    fill.setAlphaF(0.45f);
    bars->setBrush(fill);
    QPen pen(colour);
    pen.setWidthF(1.5);
    bars->setPen(pen);
    Attach(chart, bars, x, y);
    Attach(chart, tops, x, y);
    Span edges;
    edges.add(histogram.lowerEdge(0));
    edges.add(histogram.upperEdge(n - 1));
    SetDataRange(x, edges);
    SetValueRange(y, counts, true);
}

} // namespace

std::optional<Description> DescribeColumn(const StudySummary& summary, const std::string& column) {
    const std::optional<std::size_t> at = summary.column(column);
    if (!at)
        return std::nullopt;
    std::vector<double> values;
    for (const SummaryCase* c : summary.finished())
        if (const std::optional<double> v = summary.number(*c, *at))
            values.push_back(*v);
    if (values.empty())
        return std::nullopt;
    return Describe(std::move(values));
}

QString DescriptionText(const Description& d) {
    const auto number = [](double v) { return QString::fromStdString(DisplayText(v, kSeparator)); };
    return Tr("%1: mean %2, sd %3, 5 % %4, 50 % %5, 95 % %6")
        .arg(CasesText(int(d.count)), number(d.mean), number(d.standardDeviation), number(d.p5),
             number(d.p50), number(d.p95));
}

StudyPlot BuildStudyChart(const StudySummary& summary, const StudyChartChoice& choice,
                          const ChartLook& look) {
    StudyPlot plot;
    plot.chart = NewChart(QString(), kSeparator, look);
    if (choice.kind == StudyChartKind::Histogram)
        HistogramOf(summary, choice, look, plot);
    else
        LinesOrPoints(summary, choice, look, plot);
    return plot;
}

QString ColumnTitle(const std::string& column) {
    if (const DerivedQuantity* quantity = FindDerivedQuantity(column))
        return QString::fromStdString(DerivedQuantityText(*quantity, CoreUnitText(*quantity)))
            .trimmed();
    if (const std::optional<Field> field = FieldFromOptionName(column)) {
        const std::string_view caption = InputFieldOf(*field).caption;
        return QString::fromLatin1(caption.data(), qsizetype(caption.size()))
            .trimmed()
            .replace(QLatin1String("degC"), DegreesCelsius());
    }
    return Text(column);
}

} // namespace quorvane
