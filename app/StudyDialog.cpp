#include "app/StudyDialog.h"

#include "app/GeometryDialog.h"
#include "app/Main_S.h"
#include "app/viewer/ResultsWindowRegistry.h"
#include "core/CaseFile.h"
#include "core/InputFields.h"
#include "core/MaterialInputs.h"
#include "core/Sweep.h"
#include "core/base/Errors.h"
#include "core/base/NumberText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <cmath>

namespace quorvane {

namespace {

constexpr int kDefaultCount = 5;
// More cases than this in one sweep are better asked of the batch tool.
constexpr int kMostPerSweep = 10000;

QString Latin(std::string_view text) {
    return QString::fromLatin1(text.data(), qsizetype(text.size())).trimmed();
}

std::string Native(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

// "3 s", "2 min 5 s", "1 h 4 min".
QString Duration(double seconds) {
    const auto s = static_cast<long long>(std::llround(std::max(0.0, seconds)));
    if (s < 60)
        return QObject::tr("%1 s").arg(s);
    if (s < 3600)
        return QObject::tr("%1 min %2 s").arg(s / 60).arg(s % 60);
    return QObject::tr("%1 h %2 min").arg(s / 3600).arg(s % 3600 / 60);
}

} // namespace

StudyDialog::StudyDialog(TForm1& window) : QDialog(&window), window_(window) {
    setObjectName(QStringLiteral("runStudy"));
    setWindowTitle(tr("Run a study"));
    auto* layout = new QVBoxLayout(this);
    auto* about = new QLabel(
        tr("Runs the case in the window as it is now (its fields, geometry and material) with "
           "one input swept over a range, or two as a grid. Each case writes its own numbered "
           "result file into the folder; the summary lists every case. The same study from "
           "the shell: quorvane-batch --sweep NAME=START:STOP:COUNT."),
        this);
    about->setWordWrap(true);
    layout->addWidget(about);

    auto* form = new QFormLayout;
    first_ = addSweep(form, tr("&Input"));
    grid_ = new QCheckBox(tr("and a &second input, as a grid"), this);
    grid_->setObjectName(QStringLiteral("grid"));
    form->addRow(QString(), grid_);
    second_ = addSweep(form, tr("Second i&nput"));
    second_.input->setObjectName(QStringLiteral("secondInput"));
    second_.from->setObjectName(QStringLiteral("secondFrom"));
    second_.to->setObjectName(QStringLiteral("secondTo"));
    second_.count->setObjectName(QStringLiteral("secondCount"));
    const auto showGrid = [this](bool on) {
        for (QWidget* w :
             {static_cast<QWidget*>(second_.input), static_cast<QWidget*>(second_.from),
              static_cast<QWidget*>(second_.to), static_cast<QWidget*>(second_.count)})
            w->setEnabled(on);
    };
    connect(grid_, &QCheckBox::toggled, this, showGrid);
    showGrid(false);

    auto* where = new QHBoxLayout;
    folder_ = new QLineEdit(QDir::current().filePath(QStringLiteral("study")), this);
    folder_->setObjectName(QStringLiteral("folder"));
    auto* choose = new QPushButton(tr("C&hoose..."), this);
    connect(choose, &QPushButton::clicked, this, [this] {
        const QString chosen =
            QFileDialog::getExistingDirectory(this, tr("Folder of the study"), folder_->text());
        if (!chosen.isEmpty())
            folder_->setText(chosen);
    });
    where->addWidget(folder_, 1);
    where->addWidget(choose);
    auto* folderLabel = new QLabel(tr("&Folder"), this);
    folderLabel->setBuddy(folder_);
    form->addRow(folderLabel, where);
    summary_ = new QLineEdit(QStringLiteral("summary.csv"), this);
    summary_->setObjectName(QStringLiteral("summary"));
    form->addRow(tr("Su&mmary"), summary_);
    layout->addLayout(form);

    progress_ = new QProgressBar(this);
    progress_->setObjectName(QStringLiteral("progress"));
    progress_->setValue(0);
    layout->addWidget(progress_);
    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("status"));
    status_->setWordWrap(true);
    status_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(status_);

    auto* buttons = new QDialogButtonBox(this);
    run_ = buttons->addButton(tr("&Run"), QDialogButtonBox::ActionRole);
    run_->setObjectName(QStringLiteral("run"));
    run_->setDefault(true);
    cancel_ = buttons->addButton(tr("&Cancel"), QDialogButtonBox::ActionRole);
    cancel_->setObjectName(QStringLiteral("cancel"));
    auto* close = buttons->addButton(QDialogButtonBox::Close);
    connect(run_, &QPushButton::clicked, this, [this] { run(); });
    connect(cancel_, &QPushButton::clicked, this, &StudyDialog::cancel);
    connect(close, &QPushButton::clicked, this, &QDialog::hide);
    layout->addWidget(buttons);

    connect(&task_, &BackgroundTask::progressed, this, &StudyDialog::stepped);
    connect(&task_, &BackgroundTask::failed, this, [this](const QString& message) {
        setRunning(false);
        status_->setText(tr("The study stopped: %1").arg(message));
        emit studyEnded();
    });
    setRunning(false);
    offerInputs();
}

StudyDialog::~StudyDialog() {
    if (stop_)
        stop_->cancel();
}

SweepControls StudyDialog::addSweep(QFormLayout* form, const QString& what) {
    SweepControls c;
    c.input = new QComboBox(this);
    c.input->setObjectName(QStringLiteral("input"));
    c.from = new QLineEdit(this);
    c.from->setObjectName(QStringLiteral("from"));
    c.to = new QLineEdit(this);
    c.to->setObjectName(QStringLiteral("to"));
    c.count = new QSpinBox(this);
    c.count->setObjectName(QStringLiteral("count"));
    c.count->setRange(1, kMostPerSweep);
    c.count->setValue(kDefaultCount);
    auto* range = new QHBoxLayout;
    range->addWidget(new QLabel(tr("from"), this));
    range->addWidget(c.from, 1);
    range->addWidget(new QLabel(tr("to"), this));
    range->addWidget(c.to, 1);
    range->addWidget(new QLabel(tr("in"), this));
    range->addWidget(c.count);
    range->addWidget(new QLabel(tr("cases"), this));
    form->addRow(what, c.input);
    form->addRow(QString(), range);
    connect(c.input, &QComboBox::currentIndexChanged, this, [this, c] {
        const QVariant field = c.input->currentData();
        if (field.isValid())
            fillRange(c, static_cast<Field>(field.toInt()));
    });
    return c;
}

void StudyDialog::offerInputs() {
    const CaseData current = window_.currentCase();
    offeredTexts_ = current.texts;
    separator_ = current.decimalSeparator;
    const GapShape shape = ShapeOfTexts(current.texts);
    for (const SweepControls* c : {&first_, &second_}) {
        const QVariant chosen = c->input->currentData();
        c->input->blockSignals(true);
        c->input->clear();
        for (const InputField& field : kInputFields) {
            if (field.kind == FieldKind::Text || !field.editable ||
                !FieldUsedBy(field.field, shape) ||
                (current.material && IsBuiltInMaterialField(field.field)))
                continue;
            c->input->addItem(Latin(field.caption), static_cast<int>(field.field));
        }
        c->input->blockSignals(false);
        const int at = chosen.isValid() ? c->input->findData(chosen) : -1;
        c->input->setCurrentIndex(-1);
        c->input->setCurrentIndex(at >= 0 ? at : (c == &first_ ? 0 : 1));
    }
}

void StudyDialog::fillRange(const SweepControls& controls, Field field) {
    const std::string& text = offeredTexts_[static_cast<std::size_t>(field)];
    const QString own = QString::fromStdString(text);
    controls.from->setText(own);
    controls.to->setText(own);
    // A range to start from: a count up by one a case, a value from 10 % below to 10 % above.
    if (IsCountField(field)) {
        if (const std::optional<std::int32_t> count = ParseCount(text))
            controls.to->setText(QString::number(*count + controls.count->value() - 1));
    } else if (const std::optional<double> value = ParseReal(text, separator_)) {
        controls.from->setText(QString::fromStdString(FormatDecimal(*value * 0.9, separator_)));
        controls.to->setText(QString::fromStdString(FormatDecimal(*value * 1.1, separator_)));
    }
}

bool StudyDialog::choose(const SweepControls& controls, Field field) {
    const int at = controls.input->findData(static_cast<int>(field));
    if (at < 0)
        return false;
    controls.input->setCurrentIndex(-1);
    controls.input->setCurrentIndex(at);
    return true;
}

QString StudyDialog::sweepText(const SweepControls& controls) const {
    const auto field = static_cast<Field>(controls.input->currentData().toInt());
    return Latin(InputFieldOf(field).option) + QLatin1Char('=') + controls.from->text().trimmed() +
           QLatin1Char(':') + controls.to->text().trimmed() + QLatin1Char(':') +
           QString::number(controls.count->value());
}

bool StudyDialog::run() {
    if (running())
        return false;
    const CaseData current = window_.currentCase();
    const QString folder = QDir::cleanPath(folder_->text().trimmed());
    const QString summaryName = summary_->text().trimmed();
    if (folder.isEmpty() || summaryName.isEmpty() || summaryName.contains(QLatin1Char('/'))) {
        status_->setText(tr("Name a folder, and a summary file inside it."));
        return false;
    }
    if (!QDir().mkpath(folder)) {
        status_->setText(tr("The folder %1 cannot be created.").arg(folder));
        return false;
    }
    FieldTexts base = current.texts;
    std::string& output = base[static_cast<std::size_t>(Field::SaveFileName)];
    const QString resultName = QFileInfo(QString::fromStdString(output)).fileName();
    output = Native(
        QDir(folder).filePath(resultName.isEmpty() ? QStringLiteral("result.txt") : resultName));
    std::shared_ptr<const MaterialData> material;
    if (current.material)
        material = std::make_shared<const MaterialData>(*current.material);
    std::shared_ptr<const CaseSource> cases;
    try {
        const CaseTemplate from(base, material);
        const std::string sweep = sweepText(first_).toStdString();
        if (grid_->isChecked())
            cases = std::make_shared<SweepGrid>(sweep, sweepText(second_).toStdString(), from,
                                                current.decimalSeparator);
        else
            cases = std::make_shared<Sweep>(sweep, from, current.decimalSeparator);
    } catch (const CasesError& error) {
        status_->setText(QString::fromStdString(error.what()));
        return false;
    }

    summaryPath_ = QFileInfo(QDir(folder).filePath(summaryName)).absoluteFilePath();
    stop_ = std::make_shared<CancelToken>();
    StudyOptions options;
    options.decimalSeparator = current.decimalSeparator;
    options.stop = stop_.get();
    const std::string summary = Native(summaryPath_);
    const int total = static_cast<int>(cases->size());
    ending_.reset();
    progress_->setRange(0, total);
    progress_->setValue(0);
    status_->setText(tr("%n case(s) to run...", nullptr, total));
    clock_.start();
    setRunning(true);
    task_.start(
        // The job keeps the token its options point to for as long as it runs.
        [cases, options, summary, total, stop = stop_](const CancelToken&,
                                                       const ProgressReport& report) {
            StudyEnding ending;
            int done = 0;
            ending.tally = RunStudyIntoSummary(*cases, options, summary, [&](const CaseReport& r) {
                if (r.progress != CaseProgress::NotRun)
                    (r.end == CaseEnd::Finished ? ending.finished : ending.failed)++;
                if (report)
                    report(JobProgress{++done, total, r.output, {}});
            });
            return ending;
        },
        [this](const StudyEnding& ending) { ended(ending); });
    return true;
}

void StudyDialog::cancel() {
    if (!running() || !stop_)
        return;
    stop_->cancel();
    cancel_->setEnabled(false);
    status_->setText(tr("Stopping: the cases running finish, the others are not started..."));
}

void StudyDialog::stepped(const JobProgress& step) {
    progress_->setValue(step.done);
    if (stop_ && stop_->cancelled())
        return;
    const double elapsed = static_cast<double>(clock_.elapsed()) / 1000.0;
    const double left = step.done > 0 ? elapsed / step.done * (step.total - step.done) : 0;
    status_->setText(
        tr("%1 of %2 cases, about %3 left").arg(step.done).arg(step.total).arg(Duration(left)));
}

void StudyDialog::ended(const StudyEnding& ending) {
    ending_ = ending;
    setRunning(false);
    progress_->setValue(progress_->maximum());
    const std::size_t total = ending.tally.ran + ending.tally.finishedEarlier + ending.tally.notRun;
    QString text = tr("%1 cases: %2 finished, %3 rejected or failed, %4 not run, in %5.")
                       .arg(total)
                       .arg(ending.finished)
                       .arg(ending.failed)
                       .arg(ending.tally.notRun)
                       .arg(Duration(static_cast<double>(clock_.elapsed()) / 1000.0));
    text += QLatin1Char(' ') + tr("Summary: %1").arg(QDir::toNativeSeparators(summaryPath_));
    QString error;
    if (window_.resultsWindows().show(QFile::encodeName(summaryPath_), &error) == nullptr)
        text += QLatin1Char(' ') + tr("It cannot be shown: %1").arg(error);
    status_->setText(text);
    emit studyEnded();
}

void StudyDialog::setRunning(bool running) {
    run_->setEnabled(!running);
    cancel_->setEnabled(running);
    for (QWidget* w : {static_cast<QWidget*>(first_.input), static_cast<QWidget*>(first_.from),
                       static_cast<QWidget*>(first_.to), static_cast<QWidget*>(first_.count),
                       static_cast<QWidget*>(grid_), static_cast<QWidget*>(folder_),
                       static_cast<QWidget*>(summary_)})
        w->setEnabled(!running);
    const bool second = !running && grid_->isChecked();
    for (QWidget* w : {static_cast<QWidget*>(second_.input), static_cast<QWidget*>(second_.from),
                       static_cast<QWidget*>(second_.to), static_cast<QWidget*>(second_.count)})
        w->setEnabled(second);
}

} // namespace quorvane
