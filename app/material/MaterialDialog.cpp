#include "app/material/MaterialDialog.h"

#include "app/material/FitDialog.h"
#include "app/material/MaterialEditor.h"
#include "app/material/MaterialFileChooser.h"
#include "charts/ChartElements.h"
#include "charts/FitChart.h"
#include "core/material/MaterialCurves.h"
#include "core/material/MaterialFile.h"
#include "core/material/MaterialFolders.h"
#include "core/material/MaterialLibrary.h"
#include "widgets/ScreenSize.h"

#include <QChart>
#include <QChartView>
#include <QDialogButtonBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

namespace quorvane {

namespace {

QString Text(const std::string& text) {
    return QString::fromStdString(text);
}

QString LawAndShift(const MaterialData& m) {
    return m.shift.empty() ? Text(m.law) : Text(m.law) + QStringLiteral(" + ") + Text(m.shift);
}

void SetProblemText(QLabel* label, const QString& text) {
    label->setText(text);
    label->setStyleSheet(QStringLiteral("color: #b00000;"));
}

void SetPlainText(QLabel* label, const QString& text) {
    label->setText(text);
    label->setStyleSheet(QString());
}

} // namespace

MaterialDialog::MaterialDialog(const MaterialData& material,
                               std::vector<std::filesystem::path> libraryFolders,
                               const std::array<double, 3>& chartTemperatures,
                               char decimalSeparator, QWidget* parent)
    : QDialog(parent), folders_(std::move(libraryFolders)), inForce_(material),
      temperatures_(chartTemperatures), separator_(decimalSeparator),
      lastFolder_(QDir::currentPath()) {
    setObjectName(QStringLiteral("MaterialDialog"));
    setWindowTitle(tr("Material"));
    setAcceptDrops(true);

    auto* libraryBox = new QGroupBox(tr("Library"), this);
    library_ = new QListWidget(libraryBox);
    library_->setObjectName(QStringLiteral("library"));
    auto* open = new QPushButton(tr("&Open file..."), libraryBox);
    open->setObjectName(QStringLiteral("openMaterialFile"));
    fit_ = new QPushButton(tr("&Fit from measurements..."), libraryBox);
    fit_->setObjectName(QStringLiteral("fitFromMeasurements"));
    auto* libraryLayout = new QVBoxLayout(libraryBox);
    libraryLayout->addWidget(library_, 1);
    libraryLayout->addWidget(open);
    libraryLayout->addWidget(fit_);

    auto* middle = new QWidget(this);
    editor_ = new MaterialEditor(separator_, middle);
    problem_ = new QLabel(middle);
    problem_->setObjectName(QStringLiteral("materialProblem"));
    problem_->setWordWrap(true);
    file_ = new QLabel(middle);
    file_->setObjectName(QStringLiteral("materialFile"));
    file_->setWordWrap(true);
    file_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* middleLayout = new QVBoxLayout(middle);
    middleLayout->setContentsMargins(0, 0, 0, 0);
    middleLayout->addWidget(editor_, 1);
    middleLayout->addWidget(problem_);
    middleLayout->addWidget(file_);

    auto* right = new QWidget(this);
    chart_ = new QChartView(right);
    chart_->setObjectName(QStringLiteral("materialChart"));
    chart_->setRenderHint(QPainter::Antialiasing);
    chart_->setMinimumSize(360, 300);
    auto* caption =
        new QLabel(tr("Viscosity against shear rate at the lowest, middle and highest of the run's "
                      "temperatures, as a run computes it."),
                   right);
    caption->setWordWrap(true);
    gaps_ = new QLabel(right);
    gaps_->setObjectName(QStringLiteral("chartGaps"));
    gaps_->setWordWrap(true);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->addWidget(chart_, 1);
    rightLayout->addWidget(caption);
    rightLayout->addWidget(gaps_);

    auto* split = new QSplitter(Qt::Horizontal, this);
    split->addWidget(libraryBox);
    split->addWidget(middle);
    split->addWidget(right);
    split->setStretchFactor(0, 0);
    split->setStretchFactor(1, 1);
    split->setStretchFactor(2, 1);
    split->setSizes({190, 500, 400});

    auto* buttons = new QDialogButtonBox(this);
    save_ = buttons->addButton(tr("&Save as..."), QDialogButtonBox::ActionRole);
    save_->setObjectName(QStringLiteral("saveMaterial"));
    use_ = buttons->addButton(tr("&Use this material"), QDialogButtonBox::AcceptRole);
    use_->setObjectName(QStringLiteral("useMaterial"));
    use_->setDefault(true);
    buttons->addButton(QDialogButtonBox::Cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(split, 1);
    layout->addWidget(buttons);
    resize(BoundedByScreen(this, QSize(1110, 620)));

    connect(library_, &QListWidget::currentItemChanged, this,
            [this](QListWidgetItem* item) { entryChosen(item); });
    // The current row is not always the material shown: a click on it chooses it too.
    connect(library_, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { entryChosen(item); });
    connect(open, &QPushButton::clicked, this, &MaterialDialog::askFile);
    connect(fit_, &QPushButton::clicked, this, &MaterialDialog::fitMaterial);
    connect(save_, &QPushButton::clicked, this, &MaterialDialog::askSavePath);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        if (problem().isEmpty())
            accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(editor_, &MaterialEditor::changed, this, &MaterialDialog::materialChanged);

    editor_->setMaterial(material);
    fillLibrary();
}

const MaterialData& MaterialDialog::material() const {
    return editor_->material();
}

QString MaterialDialog::problem() const {
    return editor_->problem();
}

void MaterialDialog::fillLibrary() {
    const QSignalBlocker quiet(library_);
    library_->clear();
    for (const LibraryEntry& entry : ListLibrary(folders_)) {
        const QString id = Text(entry.id);
        const QString path = QString::fromStdString(entry.path.string());
        auto* item = new QListWidgetItem(library_);
        item->setData(IdRole, id);
        item->setData(PathRole, path);
        if (!entry.material) {
            item->setText(tr("%1 (cannot be used)").arg(id));
            item->setToolTip(Text(entry.problem));
            item->setFlags(Qt::NoItemFlags);
            continue;
        }
        const MaterialData& m = *entry.material;
        item->setText(Text(m.name));
        QString tip = id + QStringLiteral(": ") + LawAndShift(m) + QLatin1Char('\n') + path;
        if (!m.source.empty())
            tip += QLatin1Char('\n') + Text(m.source);
        if (m == inForce_) {
            QFont bold = item->font();
            bold.setBold(true);
            item->setFont(bold);
            item->setData(InForceRole, true);
            tip = tr("In force: the runs use this material now.") + QLatin1Char('\n') + tip;
        }
        item->setToolTip(tip);
    }
    markInLibrary();
}

QListWidgetItem* MaterialDialog::inForceEntry() const {
    for (int i = 0; i < library_->count(); ++i)
        if (library_->item(i)->data(InForceRole).toBool())
            return library_->item(i);
    return nullptr;
}

void MaterialDialog::markInLibrary() {
    // Without a current row the list makes its first row current when it takes the focus,
    // which would load that material over the one shown. The material shown is selected when
    // the library holds it; otherwise nothing is selected and the first row is current
    // without being chosen.
    const QSignalBlocker quiet(library_);
    library_->clearSelection();
    for (int i = 0; i < library_->count(); ++i) {
        QListWidgetItem* item = library_->item(i);
        if (!(item->flags() & Qt::ItemIsEnabled))
            continue;
        try {
            if (ReadMaterialFile(
                    QFile::encodeName(item->data(PathRole).toString()).toStdString()) ==
                editor_->material()) {
                library_->setCurrentItem(item);
                return;
            }
        } catch (const MaterialFileError&) {
        }
    }
    if (library_->count() > 0)
        library_->setCurrentRow(0, QItemSelectionModel::NoUpdate);
}

void MaterialDialog::entryChosen(QListWidgetItem* item) {
    if (item == nullptr)
        return;
    loadFile(item->data(PathRole).toString());
}

bool MaterialDialog::chooseLibraryEntry(const QString& id) {
    for (int i = 0; i < library_->count(); ++i) {
        QListWidgetItem* item = library_->item(i);
        if (item->data(IdRole).toString() == id && (item->flags() & Qt::ItemIsEnabled)) {
            library_->setCurrentItem(item);
            return true;
        }
    }
    return false;
}

void MaterialDialog::focusLibrary() {
    library_->setFocus();
}

bool MaterialDialog::loadFile(const QString& path) {
    try {
        editor_->setMaterial(ReadMaterialFile(QFile::encodeName(path).toStdString()));
    } catch (const MaterialFileError& error) {
        SetProblemText(
            file_,
            tr("This material file cannot be used: %1").arg(QString::fromLocal8Bit(error.what())));
        return false;
    }
    lastFolder_ = QFileInfo(path).absolutePath();
    SetPlainText(file_, tr("From %1").arg(QDir::toNativeSeparators(path)));
    return true;
}

void MaterialDialog::askFile() {
    const QString path = AskMaterialFile(this, lastFolder_);
    if (path.isEmpty())
        return;
    if (loadFile(path))
        markInLibrary();
}

void MaterialDialog::askSavePath() {
    if (!problem().isEmpty())
        return;
    const QString path = AskSavePath(this, material(), UserMaterialFolder());
    if (!path.isEmpty())
        saveTo(path);
}

bool MaterialDialog::saveTo(const QString& path) {
    if (!problem().isEmpty())
        return false;
    const UnitSystem units = editor_->units() == MaterialEditor::Units::SI
                                 ? UnitSystem::SI
                                 : UnitSystem::GramForceCentimetre;
    try {
        WriteMaterialFile(QFile::encodeName(path).toStdString(), material(), units);
    } catch (const MaterialFileError& error) {
        SetProblemText(file_, QString::fromLocal8Bit(error.what()));
        return false;
    }
    SetPlainText(file_, tr("Saved as %1").arg(QDir::toNativeSeparators(path)));
    lastFolder_ = QFileInfo(path).absolutePath();
    // A file saved into a library folder joins the list.
    fillLibrary();
    return true;
}

void MaterialDialog::fitMaterial() {
    FitDialog fit(separator_, UserMaterialFolder(), this);
    if (fit.exec() != QDialog::Accepted)
        return;
    if (const auto fitted = fit.material()) {
        editor_->setMaterial(*fitted);
        if (problem().isEmpty())
            accept();
    }
}

void MaterialDialog::materialChanged() {
    const QString problem = editor_->problem();
    SetProblemText(problem_, problem);
    problem_->setVisible(!problem.isEmpty());
    use_->setEnabled(problem.isEmpty());
    save_->setEnabled(problem.isEmpty());
    drawChart();
}

void MaterialDialog::drawChart() {
    QChart* chart = nullptr;
    QStringList gaps;
    const ChartLook look = ChartLookFor(palette());
    if (editor_->problem().isEmpty()) {
        const MaterialCurves curves = ComputeMaterialCurves(material(), temperatures_);
        for (const std::string& gap : curves.gaps)
            gaps << Text(gap);
        if (curves.curves.temperatures.empty())
            chart = NewChart(tr("No curve at the run's temperatures"), '.', look);
        else
            chart = NewFitChart(curves.curves, Text(material().name), look);
    } else {
        chart = NewChart(tr("No chart until the material can be used"), '.', look);
    }
    QChart* previous = chart_->chart();
    chart_->setChart(chart);
    delete previous;
    gaps_->setText(gaps.join(QLatin1Char('\n')));
    gaps_->setVisible(!gaps.isEmpty());
}

void MaterialDialog::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    // The desktop turned dark or light: the chart follows, as every chart does.
    if (event->type() == QEvent::PaletteChange && chart_ != nullptr &&
        ChartLookDiffers(chart_->chart(), palette()))
        drawChart();
}

void MaterialDialog::dragEnterEvent(QDragEnterEvent* event) {
    if (!DroppedFile(event->mimeData(), QStringLiteral(".toml")).isEmpty())
        event->acceptProposedAction();
}

void MaterialDialog::dropEvent(QDropEvent* event) {
    const QString path = DroppedFile(event->mimeData(), QStringLiteral(".toml"));
    if (path.isEmpty())
        return;
    event->acceptProposedAction();
    loadFile(path);
}

} // namespace quorvane
