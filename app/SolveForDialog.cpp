#include "app/SolveForDialog.h"

#include "app/Main_S.h"
#include "app/viewer/ResultsWindowRegistry.h"
#include "core/DerivedUnits.h"
#include "core/base/DisplayNumbers.h"
#include "widgets/ScreenSize.h"

#include "core/DerivedResults.h"
#include "core/InputFields.h"
#include "core/base/NumberText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <variant>

namespace quorvane {

namespace {

const DerivedQuantity& FirstWithCaption(const DerivedQuantity& quantity) {
    for (const DerivedQuantity& q : kDerivedQuantities)
        if (q.caption == quantity.caption)
            return q;
    return quantity;
}

// How a search ended: the value found, or the core's words why there is none.
using GoalSeekOutcome = std::variant<GoalSeekResult, QString>;

// Significant digits of the runs' values, of the value found and of the result it reaches: as
// many as the search's tolerance justifies, which Copy into the field copies too.
const int kSearchDigits = DigitsJustifiedBy(GoalSeekRequest{}.relativeTolerance);

// The field as the window labels it.
QString FieldText(const InputField& field) {
    return QString::fromLatin1(field.caption.data(), qsizetype(field.caption.size())).trimmed();
}

} // namespace

SolveForDialog::SolveForDialog(TForm1& window) : QDialog(&window), window_(window) {
    setObjectName(QStringLiteral("solveFor"));
    setWindowTitle(tr("Solve for"));
    auto* layout = new QVBoxLayout(this);

    auto* about = new QLabel(
        tr("Finds the value of one input that makes a result of the run reach a target, by "
           "whole runs of the inputs in the window as they are now. The search's runs use "
           "tolerances a million times tighter than a run's, so that the result follows the "
           "input smoothly; an OK run of the value found gives the target to about a tenth of "
           "a percent."),
        this);
    about->setObjectName(QStringLiteral("about"));
    about->setWordWrap(true);
    layout->addWidget(about);

    auto* form = new QFormLayout;
    input_ = new QComboBox(this);
    input_->setObjectName(QStringLiteral("input"));
    offerInputs();
    form->addRow(tr("&Input to change"), input_);
    result_ = new QComboBox(this);
    result_->setObjectName(QStringLiteral("result"));
    for (std::size_t k = 0; k < kDerivedQuantities.size(); ++k) {
        const DerivedQuantity& q = kDerivedQuantities[k];
        // A quantity the core gives twice (the inlet pressure in kgf/cm2 and in MPa) is
        // offered once, in the unit chosen.
        if (&FirstWithCaption(q) != &q)
            continue;
        result_->addItem(QString(), int(k));
        result_->setItemData(result_->count() - 1,
                             QString::fromLatin1(q.name.data(), qsizetype(q.name.size())),
                             Qt::ToolTipRole);
    }
    showUnits();
    form->addRow(tr("&Result"), result_);
    target_ = new QLineEdit(this);
    target_->setObjectName(QStringLiteral("target"));
    form->addRow(tr("&Target value"), target_);
    auto* range = new QHBoxLayout;
    rangeGiven_ = new QCheckBox(tr("Search only &between"), this);
    rangeGiven_->setObjectName(QStringLiteral("rangeGiven"));
    from_ = new QLineEdit(this);
    from_->setObjectName(QStringLiteral("from"));
    to_ = new QLineEdit(this);
    to_->setObjectName(QStringLiteral("to"));
    range->addWidget(rangeGiven_);
    range->addWidget(from_);
    range->addWidget(new QLabel(tr("and"), this));
    range->addWidget(to_);
    from_->setEnabled(false);
    to_->setEnabled(false);
    connect(rangeGiven_, &QCheckBox::toggled, from_, &QWidget::setEnabled);
    connect(rangeGiven_, &QCheckBox::toggled, to_, &QWidget::setEnabled);
    form->addRow(tr("Range"), range);
    layout->addLayout(form);

    runs_ = new QTableWidget(0, 3, this);
    runs_->setObjectName(QStringLiteral("runs"));
    runs_->verticalHeader()->hide();
    runs_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    runs_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    runs_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    runs_->setHorizontalHeaderLabels({tr("Run"), tr("Input"), tr("Result")});
    layout->addWidget(runs_, 1);

    busy_ = new QProgressBar(this);
    busy_->setObjectName(QStringLiteral("busy"));
    busy_->setRange(0, 0);
    busy_->hide();
    layout->addWidget(busy_);
    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("status"));
    status_->setWordWrap(true);
    status_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(status_);

    auto* buttons = new QDialogButtonBox(this);
    solve_ = buttons->addButton(tr("&Solve"), QDialogButtonBox::ActionRole);
    solve_->setObjectName(QStringLiteral("solve"));
    solve_->setDefault(true);
    cancel_ = buttons->addButton(tr("&Cancel search"), QDialogButtonBox::ActionRole);
    cancel_->setObjectName(QStringLiteral("cancel"));
    copy_ = buttons->addButton(tr("Co&py into the field"), QDialogButtonBox::ActionRole);
    copy_->setObjectName(QStringLiteral("copy"));
    QPushButton* close = buttons->addButton(QDialogButtonBox::Close);
    layout->addWidget(buttons);
    connect(solve_, &QPushButton::clicked, this, &SolveForDialog::solve);
    connect(cancel_, &QPushButton::clicked, this, &SolveForDialog::cancel);
    connect(copy_, &QPushButton::clicked, this, &SolveForDialog::copyIntoField);
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    connect(&search_, &BackgroundTask::progressed, this, &SolveForDialog::stepped);
    connect(&search_, &BackgroundTask::failed, this, [this](const QString& message) {
        // Memory exhausted, for one: the search ends and says so.
        ended(tr("No value found: %1").arg(message));
    });
    setSearching(false);
    choose(Field::FlowRate, "inlet_pressure_kgf_cm2");
    // The input and the result start on the commonest question; the target is what to type.
    target_->setFocus();
    resize(BoundedByScreen(this, QSize(620, 520)));
}

bool SolveForDialog::choose(Field input, std::string_view result) {
    const int i = input_->findData(static_cast<int>(input));
    const DerivedQuantity* q = FindDerivedQuantity(result);
    if (i < 0 || q == nullptr)
        return false;
    input_->setCurrentIndex(i);
    result_->setCurrentIndex(
        result_->findData(int(&FirstWithCaption(*q) - kDerivedQuantities.data())));
    return true;
}

void SolveForDialog::offerInputs() {
    if (searching())
        return;
    const GapShape shape = window_.geometryInForce();
    const QVariant chosen = input_->currentData();
    input_->clear();
    for (const InputField& field : kInputFields)
        if (field.kind == FieldKind::Real && field.editable && FieldUsedBy(field.field, shape))
            input_->addItem(FieldText(field), static_cast<int>(field.field));
    const int again = chosen.isValid() ? input_->findData(chosen) : -1;
    input_->setCurrentIndex(again >= 0 ? again
                                       : std::max(0, input_->findData(int(Field::FlowRate))));
}

QString SolveForDialog::number(double value) const {
    return QString::fromStdString(DisplayText(value, window_.decimalSeparator(), kSearchDigits));
}

void SolveForDialog::setSearching(bool searching) {
    solve_->setEnabled(!searching);
    cancel_->setEnabled(searching);
    copy_->setEnabled(!searching && found_.has_value());
    busy_->setVisible(searching);
    for (QWidget* choice : {static_cast<QWidget*>(input_), static_cast<QWidget*>(result_),
                            static_cast<QWidget*>(target_), static_cast<QWidget*>(rangeGiven_)})
        choice->setEnabled(!searching);
    from_->setEnabled(!searching && rangeGiven_->isChecked());
    to_->setEnabled(!searching && rangeGiven_->isChecked());
}

bool SolveForDialog::solve() {
    if (searching())
        return false;
    // Whatever this attempt gives, the last search's value is no longer the one shown.
    found_.reset();
    copy_->setEnabled(false);
    const char separator = window_.decimalSeparator();
    const TForm1::FieldInputs base = window_.currentInputs();
    if (!base.inputs) {
        status_->setText(tr("The inputs in the window do not run: %1").arg(base.message));
        setSearching(false);
        return false;
    }
    GoalSeekRequest request;
    request.input = static_cast<Field>(input_->currentData().toInt());
    request.target = &kDerivedQuantities[std::size_t(result_->currentData().toInt())];
    const auto target = ParseReal(target_->text().toStdString(), separator);
    if (!target) {
        status_->setText(tr("The target value is not a number."));
        return false;
    }
    // Typed in the unit shown; the search takes the core's.
    request.targetValue = *target / ConvertedValue(*request.target, 1.0, units_);
    if (rangeGiven_->isChecked()) {
        const auto from = ParseReal(from_->text().toStdString(), separator);
        const auto to = ParseReal(to_->text().toStdString(), separator);
        if (!from || !to || *from == *to) {
            status_->setText(tr("The range needs two different numbers."));
            return false;
        }
        request.between = {{*from, *to}};
    }
    searchedField_ = request.input;
    runs_->setRowCount(0);
    runs_->setHorizontalHeaderLabels({tr("Run"), input_->currentText(), result_->currentText()});
    status_->setText(tr("Searching..."));
    runsMade_ = 0;
    // The request's target points into the table of quantities, which lives as long as the
    // program: a copy of the request is safe on the thread.
    search_.start(
        [inputs = *base.inputs, request](const CancelToken& cancel,
                                         const ProgressReport& report) -> GoalSeekOutcome {
            try {
                return SeekGoal(inputs, request, &cancel, report);
            } catch (const GoalSeekError& error) {
                return QString::fromLocal8Bit(error.what());
            }
        },
        [this](const GoalSeekOutcome& outcome) {
            if (const auto* result = std::get_if<GoalSeekResult>(&outcome))
                found(*result);
            else
                ended(tr("No value found: %1").arg(std::get<QString>(outcome)));
        });
    setSearching(true);
    return true;
}

void SolveForDialog::cancel() {
    if (!search_.running())
        return;
    search_.cancel();
    ended(runsMade_ == 1 ? tr("The search was cancelled after 1 run.")
                         : tr("The search was cancelled after %1 runs.").arg(runsMade_));
}

void SolveForDialog::stepped(const JobProgress& step) {
    runsMade_ = step.done;
    const int runs = step.done;
    const double input = step.values.at(0);
    const double result = step.values.at(1);
    const int row = runs_->rowCount();
    runs_->insertRow(row);
    const auto cell = [](const QString& text) {
        auto* item = new QTableWidgetItem(text);
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return item;
    };
    runs_->setItem(row, 0, cell(QString::number(runs)));
    runs_->setItem(row, 1, cell(number(input)));
    runs_->setItem(row, 2, cell(number(shownResult(result))));
    runs_->scrollToBottom();
    status_->setText(runs == 1 ? tr("Searching: 1 run made...")
                               : tr("Searching: %1 runs made...").arg(runs));
}

void SolveForDialog::found(const GoalSeekResult& found) {
    found_ = found.value;
    const char separator = window_.decimalSeparator();
    const int field = input_->findData(static_cast<int>(searchedField_));
    ended(tr("Found: %1 = %2\nResult reached: %3 = %4\nRuns: %5")
              .arg(input_->itemText(field),
                   QString::fromStdString(DisplayText(found.value, separator, kSearchDigits)),
                   result_->currentText(), number(shownResult(found.reached)))
              .arg(found.runs));
}

void SolveForDialog::ended(const QString& status) {
    status_->setText(status);
    setSearching(false);
    // A geometry chosen while the search ran.
    offerInputs();
    emit searchEnded();
}

void SolveForDialog::copyIntoField() {
    if (!found_)
        return;
    window_.setFieldText(searchedField_, QString::fromStdString(DisplayText(
                                             *found_, window_.decimalSeparator(), kSearchDigits)));
}

void SolveForDialog::showUnits() {
    units_ = window_.resultsWindows().units();
    QString heading; // of the rows that tell more of the one before ("  at height ...")
    for (int i = 0; i < result_->count(); ++i) {
        const DerivedQuantity& q = kDerivedQuantities[std::size_t(result_->itemData(i).toInt())];
        const QString text =
            QString::fromStdString(DerivedQuantityText(q, UnitText(q.kind, units_)));
        if (!text.startsWith(QLatin1Char(' ')))
            heading = QString::fromLatin1(q.caption.data(), qsizetype(q.caption.size()));
        // A list has no indentation to say whose height it is: the heading says it.
        result_->setItemText(i, text.startsWith(QLatin1Char(' '))
                                    ? heading + QStringLiteral(", ") + text.trimmed()
                                    : text);
    }
}

double SolveForDialog::shownResult(double coreValue) const {
    return ConvertedValue(kDerivedQuantities[std::size_t(result_->currentData().toInt())],
                          coreValue, units_);
}

void SolveForDialog::showEvent(QShowEvent* event) {
    // The units chosen in a results window since the dialog was last shown, and the geometry.
    if (!searching()) {
        showUnits();
        offerInputs();
    }
    QDialog::showEvent(event);
}

void SolveForDialog::hideEvent(QHideEvent* event) {
    // Closed while searching: the search is of no more use.
    cancel();
    QDialog::hideEvent(event);
}

} // namespace quorvane
