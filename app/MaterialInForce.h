#pragma once
// The material of the main window's runs and its commands. The material is the built-in one
// until another is chosen, from the window's Material menu, the context menu of the input group
// or with Ctrl+M: chosen from the library, opened from a
// file, edited, or fitted to measurements. While another material is in force, the five fields
// of the built-in law are greyed and say which material, law and shift the runs use instead; a
// run then reads those fields as their defaults (unused) and carries the material beside them.
// The material last put in force is remembered from one start to the next.
//
// The window owns this and lends it its fields; this writes only the five fields of the law,
// their labels, the three thermal fields a chosen material fills and the input group's tooltip.

#include "core/CalculationInputs.h"
#include "core/material/MaterialData.h"

#include <QObject>
#include <QString>

#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

class Presenter;
class QLabel;
class QLineEdit;
class QMenu;
class QWidget;
class SessionMemory;

namespace quorvane {

class MaterialInForce : public QObject {
    Q_OBJECT

public:
    // The window's input fields and their labels, indexed by Field.
    using Edits = std::array<QLineEdit*, kFormFieldCount>;
    using Labels = std::array<QLabel*, kFormFieldCount>;

    // `window` is the parent of the dialogs and `group` the input group whose tooltip names the
    // material; `separator` gives the decimal separator in force; messages go to `presenter`.
    MaterialInForce(QWidget& window, QWidget& group, const Edits& edits, const Labels& labels,
                    Presenter& presenter, std::function<char()> separator);

    // The material runs use now, and the built-in one.
    const MaterialData& material() const { return material_; }
    const MaterialData& builtInMaterial() const { return builtIn_; }
    // True while the five fields of the built-in law are not used by a run.
    bool ownMaterial() const;
    // The material a run carries beside its fields: none while the built-in law's fields are
    // used.
    std::optional<MaterialData> runMaterial() const;
    // While another material is in force the law fields show its name, not numbers: a run
    // reads them as their defaults, which it does not use. Puts those defaults in `texts`.
    void putUnusedLawTexts(FieldTexts& texts) const;

    // Puts `material` in force: the five fields show it, and its thermal properties replace
    // the thermal fields' texts. Remembered when a memory is set.
    void useMaterial(const MaterialData& material);
    // Puts the built-in material in force, with the fields' original texts.
    void useBuiltInMaterial();

    // The folders of the material library, searched in order; the built-in material takes its
    // name and source from there.
    void setMaterialFolders(std::vector<std::filesystem::path> folders);
    const std::vector<std::filesystem::path>& materialFolders() const { return folders_; }

    // Where the last material is remembered; none by default. A remembered material is put in
    // force, and one that no longer reads is forgotten.
    void setSessionMemory(SessionMemory* memory);

    // Shows the material in force in the five fields of the built-in law (again, after the
    // decimal separator changed) and names it in the input group's tooltip.
    void showMaterial();

    // The material commands, as the input group's context menu and the window's Material menu
    // offer them: "Material: <name>", choose from the library, open a material file, edit the
    // material (Ctrl+M), fit one from measurements, and go back to the built-in material.
    // `parent` deletes it.
    QMenu* materialMenu(QWidget* parent);
    // The same commands put in `menu`, after what it holds.
    void addMaterialCommands(QMenu* menu);
    // The material dialog on the material in force (Ctrl+M), or with the library to choose
    // from; the material chosen there is put in force.
    void editMaterial();
    void chooseFromLibrary();
    // Asks for a material file and shows it in the material dialog.
    void chooseMaterialFile();
    // Shows the material of `path` in the material dialog; false, after a message, when the
    // file cannot be used.
    bool openMaterialFile(const QString& path);
    // The fit dialog; the material fitted there and used is put in force.
    void fitFromMeasurements();
    // The three temperatures the material charts are drawn at: around the run's wall and
    // inlet temperatures as the fields hold them.
    std::array<double, 3> chartTemperatures() const;

signals:
    // Another material (or the same again) was put in force.
    void materialChanged();

private:
    void runMaterialDialog(bool chooseFromLibrary, const QString& file);
    QLineEdit* edit(Field field) const { return edits_[static_cast<std::size_t>(field)]; }

    QWidget& window_;
    QWidget& group_;
    const Edits& edits_;
    const Labels& labels_;
    Presenter& presenter_;
    std::function<char()> separator_;
    SessionMemory* memory_ = nullptr;
    std::vector<std::filesystem::path> folders_;
    MaterialData builtIn_;
    MaterialData material_;
};

} // namespace quorvane
