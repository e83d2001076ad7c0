#include "app/viewer/ResultsWindow.h"

#include "app/viewer/ChartElements.h"
#include "app/viewer/ResultCharts.h"

#include <QApplication>
#include <QChartView>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QSvgGenerator>
#include <QVBoxLayout>

namespace quorvane {

namespace {

QString EchoTable(const ResultContents& c) {
    const CalculationInputs& in = c.inputs;
    const char sep = c.decimalSeparator;
    const QString degC = DegreesCelsius();
    struct Row {
        QString name;
        QString value;
        QString unit;
    };
    const Row rows[] = {
        {QStringLiteral("Slit width"), DecimalText(in.SlitWidth, 2, sep), QStringLiteral("cm")},
        {QStringLiteral("Slit opening"), DecimalText(in.SlitOpening, 2, sep), QStringLiteral("cm")},
        {QStringLiteral("Slit height"), DecimalText(in.SlitHeight, 1, sep), QStringLiteral("cm")},
        {QStringLiteral("Flow rate"), DecimalText(in.FlowRate, 2, sep), QStringLiteral("cm3/s")},
        {QStringLiteral("Layers / height divisions"),
         QStringLiteral("%1 / %2").arg(in.LayerCount).arg(in.HeightDivisionCount), QString()},
        {QStringLiteral("Sutterby \u03B7o / A / B"),
         QStringLiteral("%1 / %2 / %3")
             .arg(DecimalText(in.SutterbyEta0, 3, sep), DecimalText(in.SutterbyA, 3, sep),
                  DecimalText(in.SutterbyB, 3, sep)),
         QString()},
        {QStringLiteral("Shift factor AA / BB"),
         QStringLiteral("%1 / %2").arg(DecimalText(in.ShiftAA, 1, sep),
                                       DecimalText(in.ShiftBB, 3, sep)),
         QString()},
        {QStringLiteral("Density"), DecimalText(in.Density, 3, sep), QStringLiteral("g/cm3")},
        {QStringLiteral("Specific heat"), DecimalText(in.SpecificHeat, 3, sep),
         QStringLiteral("cal/g.") + degC},
        {QStringLiteral("Thermal conductivity"), DecimalText(in.ThermalConductivity, 6, sep),
         QStringLiteral("cal/s.cm.") + degC},
        {QStringLiteral("Wall 1 / wall 2 / inlet"),
         QStringLiteral("%1 / %2 / %3")
             .arg(DecimalText(in.WallTemperature1, 1, sep),
                  DecimalText(in.WallTemperature2, 1, sep),
                  DecimalText(in.InitialTemperature, 1, sep)),
         degC},
        {QStringLiteral("Flow-averaged outlet temperature"),
         DecimalText(c.averageTemperature, 1, sep), degC},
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
    const ResultCharts charts(contents_);
    for (int i = 0; i < kResultPlotCount; ++i) {
        charts_[i] = charts.build(static_cast<ResultPlot>(i));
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
