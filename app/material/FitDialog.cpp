#include "app/material/FitDialog.h"

#include "app/material/MaterialFileChooser.h"
#include "charts/ChartElements.h"
#include "charts/FitChart.h"
#include "core/CalculationInputs.h"
#include "core/base/DisplayNumbers.h"
#include "core/fit/FitErrors.h"
#include "core/material/MaterialFile.h"
#include "core/material/Models.h"
#include "widgets/ScreenSize.h"

#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QEvent>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cmath>

namespace quorvane {

namespace {

// Significant digits of the coefficients shown, as the fitting tool reports them.
constexpr int kDigits = 5;

QString Text(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QTableWidgetItem* FixedItem(const QString& text) {
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

void SetStatus(QLabel* label, const QString& text, bool problem) {
    label->setText(text);
    label->setStyleSheet(problem ? QStringLiteral("color: #b00000;") : QString());
}

struct FitOutcome {
    std::optional<FitResult> result; // empty when the fit could not be made
    QString error;                   // why, in the fit's own words
    bool inputError = false;         // the data or options cannot be fitted (not a failed fit)
    double milliseconds = 0;         // the fit's own time on its thread
};

// The fit, on the worker's thread; a cancelled one throws JobCancelled.
FitOutcome Fit(const MeasurementSet& data, const FitOptions& options) {
    FitOutcome outcome;
    QElapsedTimer clock;
    clock.start();
    try {
        outcome.result = FitMaterial(data, options);
    } catch (const FitInputError& error) {
        outcome.error = QString::fromStdString(error.what());
        outcome.inputError = true;
    } catch (const FitFailure& error) {
        outcome.error = QString::fromStdString(error.what());
    }
    outcome.milliseconds = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    return outcome;
}

// The view takes the new chart; the one it showed before is its caller's to delete.
void ShowChart(QChartView* view, QChart* chart) {
    QChart* previous = view->chart();
    view->setChart(chart);
    delete previous;
}

} // namespace

FitDialog::FitDialog(char decimalSeparator, std::filesystem::path saveFolder, QWidget* parent)
    : QDialog(parent), separator_(decimalSeparator), saveFolder_(std::move(saveFolder)) {
    setObjectName(QStringLiteral("FitDialog"));
    setWindowTitle(tr("Fit a material to measurements"));
    setAcceptDrops(true);

    file_ = new QLineEdit(this);
    file_->setReadOnly(true);
    file_->setPlaceholderText(
        tr("CSV: temperature, shear_rate, viscosity (or angular_frequency, complex_viscosity)"));
    auto* open = new QPushButton(tr("&Open..."), this);
    open->setObjectName(QStringLiteral("openMeasurements"));
    law_ = new QComboBox(this);
    law_->setObjectName(QStringLiteral("fitLaw"));
    for (const LawDefinition* law : FittableLaws())
        law_->addItem(Text(law->name), Text(law->name));
    shift_ = new QComboBox(this);
    shift_->setObjectName(QStringLiteral("fitShift"));
    for (const ShiftDefinition* shift : FittableShifts())
        shift_->addItem(Text(shift->name), Text(shift->name));
    formulas_ = new QLabel(this);
    formulas_->setWordWrap(true);
    formulas_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    reference_ = new QLineEdit(this);
    reference_->setObjectName(QStringLiteral("referenceTemperature"));
    reference_->setPlaceholderText(tr("the middle measured temperature"));
    name_ = new QLineEdit(this);
    name_->setObjectName(QStringLiteral("fitName"));
    name_->setPlaceholderText(tr("made from the law, the shift and the file"));

    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(file_, 1);
    fileRow->addWidget(open);
    auto* form = new QFormLayout;
    form->addRow(tr("Measurements"), fileRow);
    form->addRow(tr("&Law"), law_);
    form->addRow(tr("S&hift"), shift_);
    form->addRow(QString(), formulas_);
    form->addRow(tr("&Reference temperature (\u00B0C)"), reference_);
    form->addRow(tr("&Name"), name_);

    status_ = new QLabel(tr("Open a file of measurements to fit."), this);
    status_->setObjectName(QStringLiteral("fitStatus"));
    status_->setWordWrap(true);
    table_ = new QTableWidget(0, 5, this);
    table_->setObjectName(QStringLiteral("fittedCoefficients"));
    table_->setHorizontalHeaderLabels(
        {tr("Coefficient"), tr("Value"), tr("95 % interval"), tr("Unit"), tr("Note")});
    table_->verticalHeader()->hide();
    table_->horizontalHeader()->setSectionResizeMode(NoteColumn, QHeaderView::Stretch);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 6);
    summary_ = new QLabel(this);
    summary_->setWordWrap(true);
    remarks_ = new QLabel(this);
    remarks_->setObjectName(QStringLiteral("fitRemarks"));
    remarks_->setWordWrap(true);
    remarks_->setTextInteractionFlags(Qt::TextSelectableByMouse);

    fitView_ = new QChartView(this);
    fitView_->setObjectName(QStringLiteral("fitChart"));
    fitView_->setRenderHint(QPainter::Antialiasing);
    residualView_ = new QChartView(this);
    residualView_->setObjectName(QStringLiteral("residualChart"));
    residualView_->setRenderHint(QPainter::Antialiasing);

    auto* left = new QWidget(this);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->addLayout(form);
    leftLayout->addWidget(status_);
    leftLayout->addWidget(table_, 1);
    leftLayout->addWidget(summary_);
    leftLayout->addWidget(remarks_);
    auto* right = new QSplitter(Qt::Vertical, this);
    right->addWidget(fitView_);
    right->addWidget(residualView_);
    right->setStretchFactor(0, 2);
    right->setStretchFactor(1, 1);
    right->setSizes({370, 230});
    // The coefficients and remarks scroll, and the charts shrink, rather than push the
    // buttons below a low screen (1366 x 768 at 150 %).
    auto* leftScroll = new QScrollArea(this);
    leftScroll->setObjectName(QStringLiteral("fitSide"));
    leftScroll->setFrameShape(QFrame::NoFrame);
    leftScroll->setWidgetResizable(true);
    leftScroll->setWidget(left);
    leftScroll->setMinimumWidth(left->minimumSizeHint().width());
    auto* split = new QSplitter(Qt::Horizontal, this);
    split->addWidget(leftScroll);
    split->addWidget(right);
    split->setStretchFactor(0, 0);
    split->setStretchFactor(1, 1);
    split->setSizes({460, 620});
    fitView_->setMinimumSize(420, 200);
    residualView_->setMinimumSize(420, 120);

    auto* buttons = new QDialogButtonBox(this);
    save_ = buttons->addButton(tr("&Save as..."), QDialogButtonBox::ActionRole);
    save_->setObjectName(QStringLiteral("saveFitted"));
    use_ = buttons->addButton(tr("&Use this material"), QDialogButtonBox::AcceptRole);
    use_->setObjectName(QStringLiteral("useFitted"));
    buttons->addButton(QDialogButtonBox::Close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(split, 1);
    layout->addWidget(buttons);
    resize(BoundedByScreen(this, QSize(1080, 640)));

    connect(open, &QPushButton::clicked, this, &FitDialog::askMeasurements);
    connect(law_, &QComboBox::activated, this, &FitDialog::refit);
    connect(shift_, &QComboBox::activated, this, &FitDialog::refit);
    connect(law_, &QComboBox::currentIndexChanged, this, &FitDialog::showFormulas);
    connect(shift_, &QComboBox::currentIndexChanged, this, &FitDialog::showFormulas);
    showFormulas();
    connect(reference_, &QLineEdit::editingFinished, this, [this] {
        if (reference_->text() != lastReference_)
            refit();
    });
    connect(save_, &QPushButton::clicked, this, &FitDialog::askSavePath);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(&fit_, &BackgroundTask::failed, this, [this](const QString& message) {
        // Memory exhausted, for one: the dialog says so and the program goes on.
        fitEnded(std::nullopt, message, false, 0);
    });
    clearResult();
}

void FitDialog::showFormulas() {
    const LawDefinition* law = FindLaw(law_->currentData().toString().toStdString());
    const ShiftDefinition* shift = FindShift(shift_->currentData().toString().toStdString());
    if (law == nullptr || shift == nullptr)
        return;
    formulas_->setText(tr("eta = aT eta_ref(aT g),  eta_ref(g) = %1,  aT = %2")
                           .arg(Text(law->formula), Text(shift->formula)));
}

void FitDialog::askMeasurements() {
    const QString start = data_ ? QFileInfo(file_->text()).absolutePath() : QDir::currentPath();
    const QString path = AskMeasurementFile(this, start);
    if (!path.isEmpty())
        openMeasurements(path);
}

bool FitDialog::openMeasurements(const QString& path) {
    try {
        data_ = ReadMeasurements(QFile::encodeName(path).toStdString());
        // A fitted material travels (in the library, in cases): its source names the file of
        // measurements, not the folder it lay in here.
        data_->file = QFile::encodeName(QFileInfo(path).fileName()).toStdString();
    } catch (const FitInputError& error) {
        data_.reset();
        file_->setText(path);
        clearResult();
        showProblem(QString::fromStdString(error.what()));
        emit fitShown();
        return false;
    }
    file_->setText(path);
    file_->setCursorPosition(static_cast<int>(path.size()));
    refit();
    return true;
}

void FitDialog::refit() {
    if (!data_)
        return;
    lastReference_ = reference_->text();
    FitOptions options;
    options.law = law_->currentData().toString().toStdString();
    options.shift = shift_->currentData().toString().toStdString();
    const QString reference = reference_->text().trimmed();
    if (!reference.isEmpty()) {
        const auto t = ParseReal(reference.toStdString(), separator_);
        if (!t) {
            clearResult();
            showProblem(tr("The reference temperature must be a number."));
            emit fitShown();
            return;
        }
        options.tRef = *t;
    }
    SetStatus(status_, tr("Fitting..."), false);
    use_->setEnabled(false);
    save_->setEnabled(false);
    // The job owns its copy of the measurements: a dialog closed meanwhile does not wait for
    // it, and a fit asked for later supersedes it.
    fit_.start(
        [data = *data_, options](const CancelToken& cancel, const ProgressReport&) mutable {
            options.cancel = &cancel;
            return Fit(data, options);
        },
        [this](const FitOutcome& outcome) {
            fitEnded(outcome.result, outcome.error, outcome.inputError, outcome.milliseconds);
        });
}

void FitDialog::fitEnded(const std::optional<FitResult>& result, const QString& error,
                         bool inputError, double milliseconds) {
    if (result) {
        showResult(*result, milliseconds);
    } else {
        clearResult();
        showProblem(inputError ? tr("These measurements cannot be fitted so: %1").arg(error)
                               : tr("The fit failed: %1").arg(error));
    }
    emit fitShown();
}

void FitDialog::showProblem(const QString& text) {
    SetStatus(status_, text, true);
}

void FitDialog::clearResult() {
    result_.reset();
    table_->setRowCount(0);
    summary_->clear();
    remarks_->clear();
    drawCharts();
    use_->setEnabled(false);
    save_->setEnabled(false);
}

QString FitDialog::number(double value) const {
    return QString::fromStdString(DisplayText(value, separator_, kDigits));
}

void FitDialog::showResult(const FitResult& result, double milliseconds) {
    result_ = result;
    const MaterialData& m = result.material;
    table_->setRowCount(0);
    bool logarithmic = false;
    for (const FittedParameter& p : result.parameters) {
        const int row = table_->rowCount();
        table_->insertRow(row);
        const QuantityUnits& units = UnitsOf(p.param->quantity);
        const auto si = [&](double value) { return number(value / units.siToProgram); };
        QString interval;
        if (!p.fitted)
            interval = tr("held");
        else if (std::isnan(p.low))
            interval = tr("not determined");
        else
            interval = si(p.low) + QStringLiteral(" .. ") + si(p.high);
        QString note = QString::fromStdString(p.note);
        if (p.atBound)
            note = tr("at the edge of its range") + (note.isEmpty() ? QString() : "; " + note);
        if (p.fitted && p.scale == FitScale::Logarithmic) {
            interval += QStringLiteral(" *");
            logarithmic = true;
        }
        table_->setItem(row, KeyColumn, FixedItem(Text(p.param->key)));
        table_->setItem(row, ValueColumn, FixedItem(si(p.value)));
        table_->setItem(row, IntervalColumn, FixedItem(interval));
        table_->setItem(row, UnitColumn, FixedItem(Text(units.siUnit)));
        table_->setItem(row, NoteColumn, FixedItem(note));
        table_->item(row, KeyColumn)->setToolTip(Text(p.param->meaning));
    }
    table_->resizeColumnsToContents();

    QString summary =
        tr("RMS relative error %1 % over %2 points at %3 temperatures (%4 degrees of freedom); "
           "shift referred to %5 \u00B0C; fitted in %6 ms.")
            .arg(number(100 * result.rmsRelativeError))
            .arg(result.points)
            .arg(result.temperatures)
            .arg(result.degreesOfFreedom)
            .arg(number(result.tRef))
            .arg(std::lround(milliseconds));
    if (logarithmic)
        summary += tr("\n* fitted by its logarithm: the interval is asymmetric about the value.");
    summary_->setText(summary);
    QStringList remarks;
    for (const std::string& remark : result.remarks)
        remarks << QStringLiteral("\u2022 ") + QString::fromStdString(remark);
    remarks_->setText(remarks.isEmpty() ? tr("The data determine every coefficient.")
                                        : remarks.join(QLatin1Char('\n')));
    name_->setPlaceholderText(QString::fromStdString(m.name));

    drawCharts();
    SetStatus(status_, tr("Fitted the law %1 with the shift %2.").arg(Text(m.law), Text(m.shift)),
              false);
    use_->setEnabled(true);
    save_->setEnabled(true);
}

void FitDialog::drawCharts() {
    const ChartLook look = ChartLookFor(palette());
    if (!result_) {
        ShowChart(fitView_, NewChart(QString(), '.', look));
        ShowChart(residualView_, NewChart(QString(), '.', look));
        return;
    }
    ShowChart(fitView_,
              NewFitChart(result_->curves, QString::fromStdString(result_->material.name), look));
    ShowChart(residualView_, NewResidualChart(result_->curves, look));
}

void FitDialog::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    // The desktop turned dark or light: the charts follow, as every chart does.
    if (event->type() == QEvent::PaletteChange && fitView_ != nullptr &&
        ChartLookDiffers(fitView_->chart(), palette()))
        drawCharts();
}

std::optional<MaterialData> FitDialog::material() const {
    if (!result_)
        return std::nullopt;
    MaterialData m = result_->material;
    const QString name = name_->text().trimmed();
    if (!name.isEmpty())
        m.name = name.toStdString();
    return m;
}

void FitDialog::askSavePath() {
    const auto m = material();
    if (!m)
        return;
    const QString path = AskSavePath(this, *m, saveFolder_);
    if (!path.isEmpty())
        saveTo(path);
}

bool FitDialog::saveTo(const QString& path) {
    const auto m = material();
    if (!m)
        return false;
    try {
        WriteMaterialFile(QFile::encodeName(path).toStdString(), *m, UnitSystem::SI);
    } catch (const MaterialFileError& error) {
        SetStatus(status_, QString::fromStdString(error.what()), true);
        return false;
    }
    SetStatus(status_, tr("Saved as %1.").arg(QDir::toNativeSeparators(path)), false);
    return true;
}

void FitDialog::dragEnterEvent(QDragEnterEvent* event) {
    if (!DroppedFile(event->mimeData(), QStringLiteral(".csv")).isEmpty())
        event->acceptProposedAction();
}

void FitDialog::dropEvent(QDropEvent* event) {
    const QString path = DroppedFile(event->mimeData(), QStringLiteral(".csv"));
    if (path.isEmpty())
        return;
    event->acceptProposedAction();
    openMeasurements(path);
}

} // namespace quorvane
