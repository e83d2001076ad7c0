#include "app/viewer/ResultsWindow.h"

#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLegend>
#include <QLineSeries>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScatterSeries>
#include <QScreen>
#include <QShortcut>
#include <QSvgGenerator>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <cmath>
#include <limits>

namespace quorvane {

namespace {

const QString kDegC = QStringLiteral("\u00B0C");

// One colour per place across the gap, from the hot wall 1 to wall 2, shared by the
// temperature and velocity charts so that a column keeps its colour everywhere.
const QColor kColumnColours[5] = {QColor(0xC6, 0x28, 0x28), QColor(0xEF, 0x6C, 0x00),
                                  QColor(0x2E, 0x7D, 0x32), QColor(0x6A, 0x1B, 0x9A),
                                  QColor(0x15, 0x65, 0xC0)};
const char* const kTemperatureHeadings[5] = {"T0", "T25", "T50", "T75", "T100"};
const char* const kVelocityHeadings[5] = {"V0", "V25", "V50", "V75", "V100"};

// Numbers in the window follow the file's decimal separator.
QString Number(double value, int decimals, char separator) {
    QString text = QString::number(value, 'f', decimals);
    if (separator != '.')
        text.replace(QLatin1Char('.'), QLatin1Char(separator));
    return text;
}

struct Span {
    double lo = std::numeric_limits<double>::infinity();
    double hi = -std::numeric_limits<double>::infinity();
    void add(double v) {
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
};

QLineSeries* NewLine(const QString& name, const QString& id, const QColor& colour,
                     Qt::PenStyle style = Qt::SolidLine, qreal width = 2.0) {
    auto* series = new QLineSeries;
    series->setName(name);
    series->setObjectName(id);
    QPen pen(colour);
    pen.setWidthF(width);
    pen.setStyle(style);
    series->setPen(pen);
    return series;
}

// A horizontal line across the whole x range, for a temperature held or reached.
QLineSeries* NewLevel(const QString& name, const QString& id, const QColor& colour,
                      Qt::PenStyle style, double value, double x0, double x1) {
    QLineSeries* series = NewLine(name, id, colour, style, 1.5);
    series->append(x0, value);
    series->append(x1, value);
    return series;
}

QChart* NewChart(const QString& title, char separator) {
    auto* chart = new QChart;
    chart->setTitle(title);
    QFont titleFont = chart->titleFont();
    titleFont.setPointSizeF(10.5);
    titleFont.setBold(true);
    chart->setTitleFont(titleFont);
    chart->setMargins(QMargins(6, 4, 6, 4));
    chart->setBackgroundRoundness(0);
    // Beside the plot: a legend of five columns and markers under it would either be elided
    // or take the height the axis titles need.
    chart->legend()->setAlignment(Qt::AlignRight);
    QFont legendFont = chart->legend()->font();
    legendFont.setPointSizeF(8.5);
    chart->legend()->setFont(legendFont);
    if (separator == ',') {
        QLocale locale(QLocale::German);
        locale.setNumberOptions(QLocale::OmitGroupSeparator);
        chart->setLocale(locale);
        chart->setLocalizeNumbers(true);
    }
    return chart;
}

QValueAxis* NewAxis(QChart* chart, Qt::Alignment where, const QString& title) {
    auto* axis = new QValueAxis;
    axis->setTitleText(title);
    QFont titleFont = axis->titleFont();
    titleFont.setPointSizeF(9);
    titleFont.setBold(false);
    axis->setTitleFont(titleFont);
    QFont labelFont = axis->labelsFont();
    labelFont.setPointSizeF(8.5);
    axis->setLabelsFont(labelFont);
    axis->setLabelFormat(QStringLiteral("%.6g"));
    chart->addAxis(axis, where);
    return axis;
}

// An axis along a length from 0: exact ends, ticks at the quarters (the profile columns of
// the station rows sit there when the layer count allows).
void SetLengthRange(QValueAxis* axis, double length, int ticks) {
    axis->setRange(0, length > 0 ? length : 1);
    axis->setTickCount(ticks);
}

// An axis for values: a little room above and below, round tick values. Quantities that
// cannot be negative here (velocity down the slit, pressure above the outlet) start at 0
// rather than at a padded negative tick.
void SetValueRange(QValueAxis* axis, Span span, bool fromZero = false) {
    const bool keepZero = fromZero && span.lo >= 0;
    if (!(span.hi > span.lo)) {
        const double pad = std::max(1.0, std::abs(span.lo) * 0.01);
        span.lo -= pad;
        span.hi += pad;
    } else {
        const double pad = (span.hi - span.lo) * 0.05;
        span.lo -= pad;
        span.hi += pad;
    }
    if (keepZero)
        span.lo = 0;
    axis->setRange(span.lo, span.hi);
    axis->applyNiceNumbers();
    if (keepZero && axis->min() < 0)
        axis->setMin(0);
}

void Attach(QChart* chart, QAbstractSeries* series, QValueAxis* x, QValueAxis* y) {
    chart->addSeries(series);
    series->attachAxis(x);
    series->attachAxis(y);
}

QString EchoTable(const ResultContents& c) {
    const CalculationInputs& in = c.inputs;
    const char sep = c.decimalSeparator;
    struct Row {
        QString name;
        QString value;
        QString unit;
    };
    const Row rows[] = {
        {QStringLiteral("Slit width"), Number(in.SlitWidth, 2, sep), QStringLiteral("cm")},
        {QStringLiteral("Slit opening"), Number(in.SlitOpening, 2, sep), QStringLiteral("cm")},
        {QStringLiteral("Slit height"), Number(in.SlitHeight, 1, sep), QStringLiteral("cm")},
        {QStringLiteral("Flow rate"), Number(in.FlowRate, 2, sep), QStringLiteral("cm3/s")},
        {QStringLiteral("Layers / height divisions"),
         QStringLiteral("%1 / %2").arg(in.LayerCount).arg(in.HeightDivisionCount), QString()},
        {QStringLiteral("Sutterby \u03B7o / A / B"),
         QStringLiteral("%1 / %2 / %3")
             .arg(Number(in.SutterbyEta0, 3, sep), Number(in.SutterbyA, 3, sep),
                  Number(in.SutterbyB, 3, sep)),
         QString()},
        {QStringLiteral("Shift factor AA / BB"),
         QStringLiteral("%1 / %2").arg(Number(in.ShiftAA, 1, sep), Number(in.ShiftBB, 3, sep)),
         QString()},
        {QStringLiteral("Density"), Number(in.Density, 3, sep), QStringLiteral("g/cm3")},
        {QStringLiteral("Specific heat"), Number(in.SpecificHeat, 3, sep),
         QStringLiteral("cal/g.") + kDegC},
        {QStringLiteral("Thermal conductivity"), Number(in.ThermalConductivity, 6, sep),
         QStringLiteral("cal/s.cm.") + kDegC},
        {QStringLiteral("Wall 1 / wall 2 / inlet"),
         QStringLiteral("%1 / %2 / %3")
             .arg(Number(in.WallTemperature1, 1, sep), Number(in.WallTemperature2, 1, sep),
                  Number(in.InitialTemperature, 1, sep)),
         kDegC},
        {QStringLiteral("Flow-averaged outlet temperature"), Number(c.averageTemperature, 1, sep),
         kDegC},
    };
    QString html = QStringLiteral("<table cellspacing='0' cellpadding='2'>");
    for (const Row& row : rows)
        html +=
            QStringLiteral("<tr><td>%1</td><td align='right'>&nbsp;&nbsp;%2</td>"
                           "<td>&nbsp;%3</td></tr>")
                .arg(row.name.toHtmlEscaped(), row.value.toHtmlEscaped(), row.unit.toHtmlEscaped());
    return html + QStringLiteral("</table>");
}

} // namespace

ResultsWindow* ResultsWindow::open(const QString& path, QWidget* parent, QString* error) {
    try {
        ResultContents contents = ReadResultFile(QFile::encodeName(path).toStdString());
        return new ResultsWindow(path, std::move(contents), parent);
    } catch (const ResultReadError& e) {
        if (error)
            *error = QString::fromStdString(e.what());
        return nullptr;
    }
}

ResultsWindow* ResultsWindow::showResultFile(const QString& path, QWidget* parent) {
    QString error;
    ResultsWindow* window = open(path, parent, &error);
    if (window) {
        window->show();
        window->raise();
        window->activateWindow();
        return window;
    }
    QMessageBox box(parent);
    box.setWindowTitle(QApplication::applicationDisplayName());
    box.setIcon(QMessageBox::NoIcon);
    box.setText(tr("The results of %1 cannot be shown.").arg(QFileInfo(path).fileName()));
    box.setInformativeText(error);
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
    return nullptr;
}

ResultsWindow::ResultsWindow(const QString& path, ResultContents contents, QWidget* parent)
    : QWidget(parent), path_(path), contents_(std::move(contents)) {
    setWindowFlag(Qt::Window);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(tr("%1 - Results").arg(QFileInfo(path).fileName()));

    auto* layout = new QVBoxLayout(this);

    chartsArea_ = new QWidget(this);
    chartsArea_->setObjectName(QStringLiteral("chartsArea"));
    chartsArea_->setAutoFillBackground(true);
    auto* grid = new QGridLayout(chartsArea_);
    grid->setContentsMargins(4, 4, 4, 4);
    grid->setSpacing(4);
    buildCharts();
    for (int i = 0; i < 5; ++i) {
        auto* view = new QChartView(charts_[i], chartsArea_);
        view->setRenderHint(QPainter::Antialiasing);
        view->setMinimumSize(320, 220);
        grid->addWidget(view, i / 2, i % 2);
    }
    auto* echo = new QLabel(chartsArea_);
    echo->setObjectName(QStringLiteral("inputsEcho"));
    echo->setTextFormat(Qt::RichText);
    echo->setText(QStringLiteral("<b>%1</b><br>%2")
                      .arg(QFileInfo(path).fileName().toHtmlEscaped(), EchoTable(contents_)));
    echo->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    echo->setMargin(10);
    grid->addWidget(echo, 2, 1);
    layout->addWidget(chartsArea_, 1);

    auto* buttons = new QHBoxLayout;
    auto* fullPath = new QLabel(QFileInfo(path).absoluteFilePath(), this);
    fullPath->setTextInteractionFlags(Qt::TextSelectableByMouse);
    buttons->addWidget(fullPath, 1);
    auto* png = new QPushButton(tr("Export &PNG..."), this);
    auto* svg = new QPushButton(tr("Export &SVG..."), this);
    auto* close = new QPushButton(tr("&Close"), this);
    png->setObjectName(QStringLiteral("exportPng"));
    svg->setObjectName(QStringLiteral("exportSvg"));
    buttons->addWidget(png);
    buttons->addWidget(svg);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    connect(png, &QPushButton::clicked, this, [this] { askAndExport(QStringLiteral("png")); });
    connect(svg, &QPushButton::clicked, this, [this] { askAndExport(QStringLiteral("svg")); });
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &QWidget::close);

    // Large enough to read every chart, but never larger than the screen.
    QSize size(1180, 940);
    if (const QScreen* screen = this->screen())
        size = size.boundedTo(screen->availableGeometry().size() * 0.95);
    resize(size);
}

QChart* ResultsWindow::chart(Plot plot) const {
    return charts_[static_cast<int>(plot)];
}

void ResultsWindow::buildCharts() {
    const ResultContents& c = contents_;
    const char sep = c.decimalSeparator;
    const double opening = c.inputs.SlitOpening;
    const int layers = c.nodeCount() - 1;
    const double height = c.inputs.SlitHeight;
    const auto nodeY = [&](int node) { return (node - 1) * opening / layers; };
    const QString gapTitle = tr("Position across the gap y (cm)");
    const QString heightTitle = tr("Height below the inlet Z (cm)");
    const QString temperatureTitle = tr("Temperature (%1)").arg(kDegC);
    const QString velocityTitle = tr("Velocity (cm/s)");
    const double wall1 = c.inputs.WallTemperature1;
    const double wall2 = c.inputs.WallTemperature2;
    const double average = c.averageTemperature;

    // Outlet temperature across the gap, with both walls and the flow average marked.
    {
        QChart* chart = NewChart(tr("Outlet temperature across the gap"), sep);
        QValueAxis* x = NewAxis(chart, Qt::AlignBottom, gapTitle);
        QValueAxis* y = NewAxis(chart, Qt::AlignLeft, temperatureTitle);
        QLineSeries* profile =
            NewLine(tr("Outlet"), QStringLiteral("outletTemperature"), QColor(0x26, 0x32, 0x38));
        Span span;
        for (const ResultExitRow& row : c.exitRows) {
            profile->append(nodeY(row.node), row.temperature);
            span.add(row.temperature);
        }
        for (double v : {wall1, wall2, average})
            span.add(v);
        Attach(chart, profile, x, y);
        Attach(chart,
               NewLevel(tr("Wall 1 %1 %2").arg(Number(wall1, 1, sep), kDegC),
                        QStringLiteral("wall1Temperature"), kColumnColours[0], Qt::DashLine, wall1,
                        0, opening),
               x, y);
        Attach(chart,
               NewLevel(tr("Wall 2 %1 %2").arg(Number(wall2, 1, sep), kDegC),
                        QStringLiteral("wall2Temperature"), kColumnColours[4], Qt::DashLine, wall2,
                        0, opening),
               x, y);
        Attach(chart,
               NewLevel(tr("Flow average %1 %2").arg(Number(average, 1, sep), kDegC),
                        QStringLiteral("averageTemperature"), QColor(0x42, 0x42, 0x42), Qt::DotLine,
                        average, 0, opening),
               x, y);
        SetLengthRange(x, opening, 5);
        SetValueRange(y, span);
        charts_[static_cast<int>(Plot::OutletTemperature)] = chart;
    }

    // Outlet velocity across the gap.
    {
        QChart* chart = NewChart(tr("Outlet velocity across the gap"), sep);
        QValueAxis* x = NewAxis(chart, Qt::AlignBottom, gapTitle);
        QValueAxis* y = NewAxis(chart, Qt::AlignLeft, velocityTitle);
        QLineSeries* profile =
            NewLine(tr("Outlet"), QStringLiteral("outletVelocity"), QColor(0x26, 0x32, 0x38));
        Span span;
        span.add(0);
        for (const ResultExitRow& row : c.exitRows) {
            profile->append(nodeY(row.node), row.velocity);
            span.add(row.velocity);
        }
        Attach(chart, profile, x, y);
        SetLengthRange(x, opening, 5);
        SetValueRange(y, span, true);
        chart->legend()->hide();
        charts_[static_cast<int>(Plot::OutletVelocity)] = chart;
    }

    // The five columns of the station rows down the height.
    const auto columns = ProfileColumnNodes(c.nodeCount());
    const auto columnName = [&](const char* heading, int column) {
        const int node = columns[column];
        if (node == 1)
            return tr("%1 wall 1").arg(QLatin1String(heading));
        if (node == c.nodeCount())
            return tr("%1 wall 2").arg(QLatin1String(heading));
        QString y = QString::number(nodeY(node), 'g', 4);
        if (sep != '.')
            y.replace(QLatin1Char('.'), QLatin1Char(sep));
        return tr("%1 y=%2 cm").arg(QLatin1String(heading), y);
    };
    {
        QChart* chart = NewChart(tr("Temperature down the height"), sep);
        QValueAxis* x = NewAxis(chart, Qt::AlignBottom, heightTitle);
        QValueAxis* y = NewAxis(chart, Qt::AlignLeft, temperatureTitle);
        Span span;
        for (int col = 0; col < 5; ++col) {
            QLineSeries* series =
                NewLine(columnName(kTemperatureHeadings[col], col),
                        QStringLiteral("heightTemperature%1").arg(col), kColumnColours[col]);
            for (const ResultStationRow& row : c.stations) {
                series->append(row.z, row.temperature[static_cast<std::size_t>(col)]);
                span.add(row.temperature[static_cast<std::size_t>(col)]);
            }
            Attach(chart, series, x, y);
        }
        auto* outlet = new QScatterSeries;
        outlet->setObjectName(QStringLiteral("averageOutlet"));
        outlet->setName(tr("Average %1 %2").arg(Number(average, 1, sep), kDegC));
        outlet->setMarkerShape(QScatterSeries::MarkerShapeRectangle);
        outlet->setMarkerSize(9);
        outlet->setColor(QColor(0x42, 0x42, 0x42));
        outlet->setBorderColor(Qt::white);
        outlet->append(c.stations.back().z, average);
        span.add(average);
        Attach(chart, outlet, x, y);
        SetLengthRange(x, height, 6);
        SetValueRange(y, span);
        charts_[static_cast<int>(Plot::HeightTemperature)] = chart;
    }
    {
        QChart* chart = NewChart(tr("Velocity down the height"), sep);
        QValueAxis* x = NewAxis(chart, Qt::AlignBottom, heightTitle);
        QValueAxis* y = NewAxis(chart, Qt::AlignLeft, velocityTitle);
        Span span;
        span.add(0);
        for (int col = 0; col < 5; ++col) {
            QLineSeries* series =
                NewLine(columnName(kVelocityHeadings[col], col),
                        QStringLiteral("heightVelocity%1").arg(col), kColumnColours[col]);
            for (const ResultStationRow& row : c.stations) {
                series->append(row.z, row.velocity[static_cast<std::size_t>(col)]);
                span.add(row.velocity[static_cast<std::size_t>(col)]);
            }
            Attach(chart, series, x, y);
        }
        SetLengthRange(x, height, 6);
        SetValueRange(y, span, true);
        charts_[static_cast<int>(Plot::HeightVelocity)] = chart;
    }
    {
        QChart* chart = NewChart(tr("Pressure down the height (above the outlet)"), sep);
        QValueAxis* x = NewAxis(chart, Qt::AlignBottom, heightTitle);
        QValueAxis* y = NewAxis(chart, Qt::AlignLeft, tr("Pressure (kgf/cm2)"));
        QLineSeries* series =
            NewLine(tr("Pressure"), QStringLiteral("heightPressure"), QColor(0x00, 0x69, 0x5C));
        Span span;
        span.add(0);
        for (const ResultStationRow& row : c.stations) {
            series->append(row.z, row.pressure);
            span.add(row.pressure);
        }
        Attach(chart, series, x, y);
        SetLengthRange(x, height, 6);
        SetValueRange(y, span, true);
        chart->legend()->hide();
        charts_[static_cast<int>(Plot::HeightPressure)] = chart;
    }
}

bool ResultsWindow::exportPng(const QString& path, QString* error) {
    if (QLayout* l = layout())
        l->activate();
    const QPixmap pixmap = chartsArea_->grab();
    if (pixmap.isNull() || !pixmap.save(path, "PNG")) {
        if (error)
            *error = tr("The image could not be written to %1.").arg(path);
        return false;
    }
    return true;
}

bool ResultsWindow::exportSvg(const QString& path, QString* error) {
    if (QLayout* l = layout())
        l->activate();
    QSvgGenerator generator;
    generator.setFileName(path);
    generator.setSize(chartsArea_->size());
    generator.setViewBox(QRect(QPoint(0, 0), chartsArea_->size()));
    generator.setTitle(windowTitle());
    generator.setDescription(tr("Charts of the result file %1").arg(path_));
    QPainter painter;
    if (!painter.begin(&generator)) {
        if (error)
            *error = tr("The drawing could not be written to %1.").arg(path);
        return false;
    }
    chartsArea_->render(&painter);
    painter.end();
    if (QFileInfo(path).size() <= 0) {
        if (error)
            *error = tr("The drawing could not be written to %1.").arg(path);
        return false;
    }
    return true;
}

void ResultsWindow::askAndExport(const QString& suffix) {
    const QFileInfo source(path_);
    const QString suggestion =
        source.absoluteDir().filePath(source.completeBaseName() + QLatin1Char('.') + suffix);
    const QString filter =
        suffix == QLatin1String("png") ? tr("PNG image (*.png)") : tr("SVG drawing (*.svg)");
    const QString target =
        QFileDialog::getSaveFileName(this, tr("Export charts"), suggestion, filter);
    if (target.isEmpty())
        return;
    QString error;
    const bool saved =
        suffix == QLatin1String("png") ? exportPng(target, &error) : exportSvg(target, &error);
    if (!saved)
        QMessageBox::warning(this, QApplication::applicationDisplayName(), error);
}

} // namespace quorvane
