#include "app/MaterialInForce.h"

#include "app/Presenter.h"
#include "app/SessionMemory.h"
#include "app/material/FitDialog.h"
#include "app/material/MaterialDialog.h"
#include "app/material/MaterialFields.h"
#include "app/material/MaterialFileChooser.h"
#include "core/InputFields.h"
#include "core/base/NumberText.h"
#include "core/material/MaterialCurves.h"
#include "core/material/MaterialFile.h"
#include "core/material/MaterialFolders.h"
#include "core/material/Models.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>

namespace quorvane {

namespace {

// The five fields of the built-in law, in field order, with the thermal ones that a chosen
// material fills.
constexpr Field kLawFields[] = {Field::SutterbyEta0, Field::SutterbyA, Field::SutterbyB,
                                Field::ShiftAA, Field::ShiftBB};
constexpr Field kThermalFields[] = {Field::Density, Field::SpecificHeat,
                                    Field::ThermalConductivity};

// Pixels kept free between a label and the field to its right.
constexpr int kLabelGap = 6;

QString Caption(Field field) {
    return QString::fromLatin1(InputFieldOf(field).caption);
}

QString FieldText(const std::string& text) {
    return QString::fromStdString(text);
}

// The built-in combination's coefficients in the order of the five fields.
double LawFieldValue(const MaterialData& material, std::size_t k) {
    return k < 3 ? material.lawValues[k] : material.shiftValues[k - 3];
}

} // namespace

MaterialInForce::MaterialInForce(QWidget& window, QWidget& group, const Edits& edits,
                                 const Labels& labels, Presenter& presenter,
                                 std::function<char()> separator)
    : QObject(&window), window_(window), group_(group), edits_(edits), labels_(labels),
      presenter_(presenter), separator_(std::move(separator)) {}

bool MaterialInForce::ownMaterial() const {
    return !IsBuiltInCombination(material_);
}

std::optional<MaterialData> MaterialInForce::runMaterial() const {
    if (!ownMaterial())
        return std::nullopt;
    return material_;
}

void MaterialInForce::putUnusedLawTexts(FieldTexts& texts) const {
    if (!ownMaterial())
        return;
    for (const Field field : kLawFields)
        texts[static_cast<std::size_t>(field)] = DefaultFieldText(field, separator_());
}

void MaterialInForce::showMaterial() {
    if (ownMaterial()) {
        const auto shown = UnusedFieldsShowing(material_);
        for (std::size_t k = 0; k < std::size(kLawFields); ++k) {
            const auto i = static_cast<std::size_t>(kLawFields[k]);
            // A long name is cut short before the field it stands beside; its tooltip has it all.
            const int room = edits_[i]->x() - labels_[i]->x() - kLabelGap;
            labels_[i]->setText(labels_[i]->fontMetrics().elidedText(FieldText(shown[k].caption),
                                                                     Qt::ElideRight, room));
            labels_[i]->adjustSize();
            labels_[i]->setToolTip(FieldText(shown[k].toolTip));
            edits_[i]->clear();
            edits_[i]->setToolTip(FieldText(shown[k].toolTip));
        }
    } else {
        for (std::size_t k = 0; k < std::size(kLawFields); ++k) {
            const auto i = static_cast<std::size_t>(kLawFields[k]);
            labels_[i]->setText(Caption(kLawFields[k]));
            labels_[i]->adjustSize();
            labels_[i]->setToolTip(QString());
            edits_[i]->setText(
                FieldText(FieldTextOf(kLawFields[k], LawFieldValue(material_, k), separator_())));
            edits_[i]->setToolTip(QString());
            edits_[i]->setCursorPosition(0);
        }
    }
    group_.setToolTip(
        tr("Material of the runs: %1\nThe Material menu, a right-click here or Ctrl+M chooses, "
           "opens, edits or fits a material; Tools > Solve for... (Ctrl+G) finds the input that "
           "reaches a target.")
            .arg(FieldText(material_.name)));
}

void MaterialInForce::setMaterialFolders(std::vector<std::filesystem::path> folders) {
    const bool builtIn = material_ == builtIn_ || material_.law.empty();
    folders_ = std::move(folders);
    builtIn_ = DefaultMaterial(folders_);
    if (builtIn) {
        material_ = builtIn_;
        showMaterial();
    }
}

void MaterialInForce::setSessionMemory(SessionMemory* memory) {
    memory_ = memory;
    if (memory_ == nullptr)
        return;
    const QString remembered = memory_->lastMaterial();
    if (remembered.isEmpty())
        return;
    try {
        useMaterial(ParseMaterial(remembered.toStdString(), "the remembered material"));
    } catch (const MaterialFileError&) {
        memory_->setLastMaterial({});
    }
}

void MaterialInForce::useMaterial(const MaterialData& material) {
    material_ = material;
    // The form's fields; the material changes none of the geometry's.
    FieldTexts texts;
    for (std::size_t i = 0; i < edits_.size(); ++i)
        texts[i] = edits_[i]->text().toStdString();
    ShowChosenMaterial(material_, texts, separator_());
    for (const Field field : kThermalFields) {
        const auto i = static_cast<std::size_t>(field);
        if (edits_[i]->text().toStdString() != texts[i]) {
            edits_[i]->setText(FieldText(texts[i]));
            edits_[i]->setCursorPosition(0);
        }
    }
    showMaterial();
    if (memory_ != nullptr)
        memory_->setLastMaterial(
            material_ == builtIn_
                ? QString()
                : FieldText(FormatMaterial(material_, UnitSystem::GramForceCentimetre)));
    emit materialChanged();
}

void MaterialInForce::useBuiltInMaterial() {
    useMaterial(builtIn_);
}

QMenu* MaterialInForce::materialMenu(QWidget* parent) {
    auto* menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("materialMenu"));
    addMaterialCommands(menu);
    return menu;
}

void MaterialInForce::addMaterialCommands(QMenu* menu) {
    QAction* title = menu->addAction(tr("Material: %1").arg(FieldText(material_.name)));
    title->setObjectName(QStringLiteral("materialInForce"));
    title->setEnabled(false);
    menu->addSeparator();
    const auto add = [&](const QString& text, const char* name,
                         void (MaterialInForce::*command)()) {
        QAction* action = menu->addAction(text, this, command);
        action->setObjectName(QLatin1String(name));
        return action;
    };
    add(tr("Choose from &library..."), "chooseFromLibrary", &MaterialInForce::chooseFromLibrary);
    add(tr("&Open material file..."), "openMaterialFile", &MaterialInForce::chooseMaterialFile);
    QAction* edit = add(tr("&Edit material..."), "editMaterial", &MaterialInForce::editMaterial);
    // Shown beside the entry; the window's own shortcut does the work.
    edit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_M));
    edit->setShortcutContext(Qt::WidgetShortcut);
    add(tr("&Fit from measurements..."), "fitFromMeasurements",
        &MaterialInForce::fitFromMeasurements);
    menu->addSeparator();
    QAction* builtIn = add(tr("Use the &built-in material"), "useBuiltInMaterial",
                           &MaterialInForce::useBuiltInMaterial);
    builtIn->setEnabled(!(material_ == builtIn_));
}

std::array<double, 3> MaterialInForce::chartTemperatures() const {
    const auto at = [this](Field field) {
        const auto typed = ParseReal(edit(field)->text().toStdString(), separator_());
        return typed ? *typed : *ParseReal(DefaultFieldText(field, '.'), '.');
    };
    return ChartTemperatures(at(Field::WallTemperature1), at(Field::WallTemperature2),
                             at(Field::InitialTemperature));
}

void MaterialInForce::runMaterialDialog(bool chooseFromLibrary, const QString& file) {
    MaterialDialog dialog(material_, folders_, chartTemperatures(), separator_(), &window_);
    if (!file.isEmpty() && !dialog.loadFile(file)) {
        presenter_.showMessage(dialog.fileLabel()->text());
        return;
    }
    if (chooseFromLibrary)
        dialog.focusLibrary();
    if (dialog.exec() == QDialog::Accepted)
        useMaterial(dialog.material());
}

void MaterialInForce::editMaterial() {
    runMaterialDialog(false, {});
}

void MaterialInForce::chooseFromLibrary() {
    runMaterialDialog(true, {});
}

void MaterialInForce::chooseMaterialFile() {
    const QString path = AskMaterialFile(&window_, QDir::currentPath());
    if (!path.isEmpty())
        openMaterialFile(path);
}

bool MaterialInForce::openMaterialFile(const QString& path) {
    try {
        ReadMaterialFile(QFile::encodeName(path).toStdString());
    } catch (const MaterialFileError& error) {
        presenter_.showMessage(
            tr("This material file cannot be used: %1").arg(QString::fromLocal8Bit(error.what())));
        return false;
    }
    runMaterialDialog(false, path);
    return true;
}

void MaterialInForce::fitFromMeasurements() {
    FitDialog dialog(separator_(), UserMaterialFolder(), &window_);
    if (dialog.exec() == QDialog::Accepted)
        if (const auto fitted = dialog.material())
            useMaterial(*fitted);
}

} // namespace quorvane
