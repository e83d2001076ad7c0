#include "app/viewer/GridCheckDialog.h"

#include "core/DerivedUnits.h"
#include "core/base/DisplayNumbers.h"
#include "widgets/ScreenSize.h"

#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace quorvane {

namespace {

// Digits of a value, of its estimated error and distances (they need only their size) and of
// an order.
constexpr int kErrorDigits = 3;
constexpr int kOrderDigits = 3;
constexpr int kShareDigits = 2;

// The table's columns.
enum Column {
    QuantityColumn,
    ValueColumn,
    ErrorColumn,
    DefaultColumn,
    ExtrapolatedColumn,
    OrderAcrossColumn,
    OrderAlongColumn,
    ColumnCount
};

QString Number(double value, char separator, int digits = kShownDigits) {
    return QString::fromStdString(DisplayText(value, separator, digits));
}

QString Counts(const GridDirection& direction) {
    QStringList counts;
    for (std::size_t k = 0; k < direction.counts.size(); ++k)
        counts.append(k == 0 ? GridCheckDialog::tr("%1 (given)").arg(direction.counts[k])
                             : QString::number(direction.counts[k]));
    QString text = counts.join(QStringLiteral(", "));
    if (direction.counts.size() < 3)
        text += GridCheckDialog::tr(": too few grids within the limits to estimate");
    return text;
}

QString Order(double order, bool observed, char separator) {
    const QString value = Number(order, separator, kOrderDigits);
    return observed ? GridCheckDialog::tr("%1 (observed)").arg(value)
                    : GridCheckDialog::tr("%1 (assumed)").arg(value);
}

QTableWidgetItem* Cell(const QString& text, bool number) {
    auto* item = new QTableWidgetItem(text);
    if (number)
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

} // namespace

QString PlainWarning(const std::string& warning) {
    QString text = QString::fromStdString(warning);
    for (const DerivedQuantity& q : kDerivedQuantities) {
        const QString name = QString::fromLatin1(q.name.data(), qsizetype(q.name.size()));
        const QString caption =
            QString::fromLatin1(q.caption.data(), qsizetype(q.caption.size())).trimmed();
        const QString unit = QString::fromStdString(CoreUnitText(q));
        const QString prefix = name + QLatin1Char(':');
        if (text.startsWith(prefix))
            text = QStringLiteral("%1, %2:%3").arg(caption, unit, text.mid(prefix.size()));
        // Named within the sentence (the results a default run lies too far from): the
        // name as a whole word only, not the start of a longer one.
        const QRegularExpression within(QStringLiteral("(?<![A-Za-z0-9_])%1(?![A-Za-z0-9_])")
                                            .arg(QRegularExpression::escape(name)));
        text.replace(within, QStringLiteral("%1 (%2)").arg(caption, unit));
    }
    return text;
}

GridCheckDialog::GridCheckDialog(const CalculationInputs& inputs, const QString& fileName,
                                 char separator, QWidget* parent)
    : QDialog(parent), separator_(separator) {
    setObjectName(QStringLiteral("gridCheck"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(tr("Grid check of %1").arg(fileName));
    auto* layout = new QVBoxLayout(this);

    auto* about = new QLabel(
        tr("The case is run again with twice and four times the layers across the gap and the "
           "divisions along the height (fewer where the limits allow no more), and Richardson "
           "extrapolation with the order the grids show estimates the discretisation error of "
           "the grid given. The runs meet tolerances a million times tighter than a normal "
           "run, so that only the grid makes the values differ."),
        this);
    about->setWordWrap(true);
    layout->addWidget(about);

    status_ = new QLabel(tr("Running the case on the grid given..."), this);
    status_->setObjectName(QStringLiteral("status"));
    status_->setWordWrap(true);
    status_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(status_);
    progress_ = new QProgressBar(this);
    progress_->setObjectName(QStringLiteral("progress"));
    progress_->setRange(0, 0); // busy until the check says how many runs it makes
    layout->addWidget(progress_);

    grids_ = new QLabel(this);
    grids_->setObjectName(QStringLiteral("grids"));
    grids_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    grids_->hide();
    layout->addWidget(grids_);

    estimates_ = new QTableWidget(0, ColumnCount, this);
    estimates_->setObjectName(QStringLiteral("estimates"));
    estimates_->setHorizontalHeaderLabels({tr("Quantity"), tr("At the grid given"),
                                           tr("Estimated error"), tr("Default run's own distance"),
                                           tr("Extrapolated"), tr("Order across the gap"),
                                           tr("Order along the height")});
    estimates_->horizontalHeaderItem(DefaultColumn)
        ->setToolTip(tr("How far a run with the default settings at the grid given lies from "
                        "the extrapolated value: its looser tolerances add to the "
                        "discretisation error. In brackets, that distance as a share of what "
                        "it is measured against (a temperature's change over the inlet, a heat "
                        "flow itself, at least a tenth of the dissipation); more than %1 % is "
                        "marked and warned of.")
                         .arg(Number(100 * kDefaultRunFraction, separator_)));
    estimates_->verticalHeader()->hide();
    estimates_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    estimates_->setWordWrap(false);
    estimates_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    estimates_->hide();
    layout->addWidget(estimates_, 1);

    warnings_ = new QLabel(this);
    warnings_->setObjectName(QStringLiteral("warnings"));
    warnings_->setWordWrap(true);
    warnings_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    warnings_->hide();
    layout->addWidget(warnings_);

    auto* buttons = new QDialogButtonBox(this);
    cancelButton_ = buttons->addButton(tr("&Cancel check"), QDialogButtonBox::ActionRole);
    cancelButton_->setObjectName(QStringLiteral("cancel"));
    copyButton_ = buttons->addButton(tr("C&opy"), QDialogButtonBox::ActionRole);
    copyButton_->setObjectName(QStringLiteral("copy"));
    copyButton_->setEnabled(false);
    QPushButton* close = buttons->addButton(QDialogButtonBox::Close);
    layout->addWidget(buttons);
    connect(cancelButton_, &QPushButton::clicked, this, &GridCheckDialog::cancel);
    connect(copyButton_, &QPushButton::clicked, this,
            [this] { QApplication::clipboard()->setText(text()); });
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    resize(BoundedByScreen(this, QSize(760, 420)));

    connect(&check_, &BackgroundTask::progressed, this, &GridCheckDialog::progressed);
    // A run of the check that fails (an arithmetic fault, no convergence on a finer grid).
    connect(&check_, &BackgroundTask::failed, this,
            [this](const QString& error) { stop(tr("The check stopped: %1").arg(error)); });
    // The thread works on its own copy of the inputs: it may outlive the dialog, which cancels
    // it when it goes.
    check_.start(
        [inputs](const CancelToken& cancel, const ProgressReport& report) {
            return CheckGrid(inputs, &cancel, report);
        },
        [this](const GridCheckResult& result) {
            stop(tr("%1 runs made.").arg(result.runs));
            showResult(result);
        });
}

void GridCheckDialog::progressed(const JobProgress& step) {
    if (step.total <= 0)
        return;
    progress_->setRange(0, step.total);
    progress_->setValue(step.done);
    status_->setText(step.done < step.total
                         ? tr("%1 of %2 runs made...").arg(step.done).arg(step.total)
                         : tr("%1 runs made.").arg(step.done));
}

void GridCheckDialog::cancel() {
    if (!check_.running())
        return;
    check_.cancel();
    stop(tr("The check was cancelled."));
}

void GridCheckDialog::stop(const QString& status) {
    progress_->hide();
    cancelButton_->setEnabled(false);
    status_->setText(status);
    emit ended();
}

void GridCheckDialog::showResult(const GridCheckResult& result) {
    grids_->setText(tr("Layers across the gap: %1\nDivisions along the height: %2")
                        .arg(Counts(result.across), Counts(result.along)));
    grids_->show();

    estimates_->setRowCount(0);
    for (const GridEstimate& e : result.estimates) {
        const DerivedQuantity* q = FindDerivedQuantity(e.name);
        const int row = estimates_->rowCount();
        estimates_->insertRow(row);
        estimates_->setItem(
            row, QuantityColumn,
            Cell(q ? QString::fromStdString(DerivedQuantityText(*q, CoreUnitText(*q)))
                   : QString::fromUtf8(e.name.data(), qsizetype(e.name.size())),
                 false));
        estimates_->setItem(row, ValueColumn, Cell(Number(e.value, separator_), true));
        estimates_->setItem(row, ErrorColumn,
                            Cell(Number(e.error, separator_, kErrorDigits), true));
        estimates_->setItem(row, DefaultColumn, defaultCell(e));
        estimates_->setItem(row, ExtrapolatedColumn,
                            Cell(Number(e.extrapolated, separator_), true));
        estimates_->setItem(row, OrderAcrossColumn,
                            Cell(Order(e.orderAcross, e.orderAcrossObserved, separator_), true));
        estimates_->setItem(row, OrderAlongColumn,
                            Cell(Order(e.orderAlong, e.orderAlongObserved, separator_), true));
    }
    estimates_->resizeRowsToContents();
    estimates_->show();
    // Wide enough for every column, as far as the screen allows.
    const QMargins margins = layout()->contentsMargins();
    int wanted = estimates_->horizontalHeader()->length() + 2 * estimates_->frameWidth() +
                 margins.left() + margins.right();
    if (const QScreen* screen = this->screen())
        wanted = std::min(wanted, screen->availableGeometry().width() * 9 / 10);
    if (wanted > width())
        resize(wanted, height());

    QStringList lines;
    for (const std::string& warning : result.warnings)
        lines.append(QStringLiteral("\u2022 ") + PlainWarning(warning));
    warnings_->setText(lines.isEmpty() ? tr("No warnings.") : lines.join(QLatin1Char('\n')));
    warnings_->show();
    copyButton_->setEnabled(true);
}

QTableWidgetItem* GridCheckDialog::defaultCell(const GridEstimate& e) const {
    QString text = Number(e.defaultDistance, separator_, kErrorDigits);
    if (e.defaultShare)
        text +=
            QStringLiteral(" (%1 %)").arg(Number(100 * *e.defaultShare, separator_, kShareDigits));
    QTableWidgetItem* cell = Cell(text, true);
    QString tip = tr("A run with the default settings at this grid gives %1.")
                      .arg(Number(e.defaultValue, separator_));
    if (e.defaultFar) {
        cell->setIcon(style()->standardIcon(QStyle::SP_MessageBoxWarning));
        tip += QLatin1Char(' ') + tr("That is more than %1 % from the extrapolated value: more "
                                     "layers or divisions bring it closer.")
                                      .arg(Number(100 * kDefaultRunFraction, separator_));
    }
    cell->setToolTip(tip);
    return cell;
}

QString GridCheckDialog::text() const {
    QString text = windowTitle() + QLatin1Char('\n') + status_->text() + QLatin1Char('\n');
    if (grids_->isHidden())
        return text;
    text += grids_->text() + QLatin1Char('\n');
    for (int c = 0; c < estimates_->columnCount(); ++c)
        text += (c > 0 ? QStringLiteral("\t") : QString()) +
                estimates_->horizontalHeaderItem(c)->text();
    text += QLatin1Char('\n');
    for (int r = 0; r < estimates_->rowCount(); ++r) {
        for (int c = 0; c < estimates_->columnCount(); ++c)
            text += (c > 0 ? QStringLiteral("\t") : QString()) + estimates_->item(r, c)->text();
        text += QLatin1Char('\n');
    }
    return text + warnings_->text() + QLatin1Char('\n');
}

} // namespace quorvane
