#pragma once
// The editable part of the material dialog: the material's name and source, its law and
// shift with their formulas, and a table of every coefficient and thermal property with its
// unit and meaning, in the program's units or in SI. Values are held in the program's units;
// a cell is read back only when the user changes it, so switching units changes no value.
// Every change is checked as a material file is (CheckMaterial), and the first problem is
// told in the words a file's would be.

#include "core/material/MaterialData.h"

#include <QString>
#include <QWidget>

#include <string>
#include <string_view>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTableWidget;
class QTableWidgetItem;

namespace quorvane {

class MaterialEditor : public QWidget {
    Q_OBJECT
public:
    enum class Units { Program, SI };
    // Columns of the table.
    enum Column { KeyColumn, ValueColumn, UnitColumn, MeaningColumn };

    explicit MaterialEditor(char decimalSeparator, QWidget* parent = nullptr);

    // Shows `material` as it is, to be edited from here.
    void setMaterial(const MaterialData& material);
    // The material as edited; usable when problem() is empty.
    const MaterialData& material() const { return material_; }
    // The first thing that keeps the material from being used: a value that is not a number,
    // a missing name, a coefficient missing or out of its range; empty when there is none.
    const QString& problem() const { return problem_; }

    Units units() const { return units_; }
    void setUnits(Units units);

    // The table row of a coefficient or thermal property by its key; -1 when not shown.
    int rowOf(std::string_view key) const;
    // Types `text` into the value cell of `key`, as the user would; false when not shown.
    bool typeValue(std::string_view key, const QString& text);

    QLineEdit* nameEdit() const { return name_; }
    QComboBox* lawBox() const { return law_; }
    QComboBox* shiftBox() const { return shift_; }
    QTableWidget* table() const { return table_; }
    QRadioButton* siButton() const { return si_; }

signals:
    // The material or its problem changed.
    void changed();

private:
    enum class Part { Heading, Law, Shift, Thermal };
    struct Row {
        Part part;
        std::size_t index; // in the law's or shift's parameters, or kThermalProperties
    };

    void fillTable();
    void addHeading(const QString& text);
    void addValueRow(Part part, std::size_t index, std::string_view key, Quantity quantity,
                     std::string_view meaning, double value);
    void cellChanged(QTableWidgetItem* item);
    void lawChosen(int index);
    void shiftChosen(int index);
    void showFormulas();
    void markEdited();
    void check();
    double& valueOf(const Row& row);
    std::string keyOf(const Row& row) const;
    Quantity quantityOf(const Row& row) const;
    QString numberText(double value, Quantity quantity) const;

    char separator_;
    MaterialData material_;
    std::string loadedName_;
    std::vector<Row> rows_;
    std::vector<std::string> unreadable_; // keys whose text is not a number
    std::vector<double> thermal_;         // NaN when not given, in kThermalProperties order
    Units units_ = Units::Program;
    QString problem_;
    bool filling_ = false;

    QLineEdit* name_ = nullptr;
    QLineEdit* source_ = nullptr;
    QComboBox* law_ = nullptr;
    QLabel* lawFormula_ = nullptr;
    QComboBox* shift_ = nullptr;
    QLabel* shiftFormula_ = nullptr;
    QRadioButton* program_ = nullptr;
    QRadioButton* si_ = nullptr;
    QTableWidget* table_ = nullptr;
};

} // namespace quorvane
