#include "app/material/MaterialEditor.h"

#include "core/CalculationInputs.h"
#include "core/base/DisplayNumbers.h"
#include "core/base/NumberText.h"
#include "core/material/Models.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <limits>

namespace quorvane {

namespace {

constexpr double kNotGiven = std::numeric_limits<double>::quiet_NaN();

QString Text(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QTableWidgetItem* FixedItem(const QString& text) {
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled);
    return item;
}

// The values of `params` for a new law or shift: those of the same key carried over, the
// others not given.
ParameterValues CarriedOver(std::span<const ParameterInfo> from, const ParameterValues& values,
                            std::span<const ParameterInfo> to) {
    ParameterValues carried;
    for (const ParameterInfo& param : to)
        carried.push_back(ValueOf(from, values, param.key));
    return carried;
}

const std::string_view kEditedSuffix = " (edited)";

} // namespace

MaterialEditor::MaterialEditor(char decimalSeparator, QWidget* parent)
    : QWidget(parent), separator_(decimalSeparator) {
    name_ = new QLineEdit(this);
    name_->setObjectName(QStringLiteral("materialName"));
    source_ = new QLineEdit(this);
    source_->setObjectName(QStringLiteral("materialSource"));
    law_ = new QComboBox(this);
    law_->setObjectName(QStringLiteral("law"));
    for (const LawDefinition* law : AllLaws())
        law_->addItem(Text(law->name));
    for (const CombinedDefinition* combined : AllCombined())
        law_->addItem(Text(combined->name) + tr(" (law and shift in one)"), Text(combined->name));
    for (int i = 0; i < law_->count(); ++i)
        if (!law_->itemData(i).isValid())
            law_->setItemData(i, law_->itemText(i));
    shift_ = new QComboBox(this);
    shift_->setObjectName(QStringLiteral("shift"));
    for (const ShiftDefinition* shift : AllShifts())
        shift_->addItem(Text(shift->name), Text(shift->name));
    shift_->setPlaceholderText(tr("(in the law)"));
    lawFormula_ = new QLabel(this);
    shiftFormula_ = new QLabel(this);
    for (QLabel* formula : {lawFormula_, shiftFormula_}) {
        formula->setWordWrap(true);
        formula->setTextInteractionFlags(Qt::TextSelectableByMouse);
    }

    program_ = new QRadioButton(tr("Program units (gf, cm, s, cal)"), this);
    si_ = new QRadioButton(tr("SI"), this);
    si_->setObjectName(QStringLiteral("siUnits"));
    program_->setChecked(true);
    auto* unitGroup = new QButtonGroup(this);
    unitGroup->addButton(program_);
    unitGroup->addButton(si_);

    table_ = new QTableWidget(0, 4, this);
    table_->setObjectName(QStringLiteral("coefficients"));
    table_->setHorizontalHeaderLabels({tr("Coefficient"), tr("Value"), tr("Unit"), tr("Meaning")});
    table_->verticalHeader()->hide();
    table_->horizontalHeader()->setSectionResizeMode(MeaningColumn, QHeaderView::Stretch);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setEditTriggers(QAbstractItemView::AllEditTriggers);
    table_->setWordWrap(false);
    table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 6);

    auto* form = new QFormLayout;
    form->addRow(tr("&Name"), name_);
    form->addRow(tr("S&ource"), source_);
    form->addRow(tr("&Law"), law_);
    form->addRow(QString(), lawFormula_);
    form->addRow(tr("S&hift"), shift_);
    form->addRow(QString(), shiftFormula_);
    auto* units = new QHBoxLayout;
    units->addWidget(program_);
    units->addWidget(si_);
    units->addStretch();
    form->addRow(tr("Units"), units);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(form);
    layout->addWidget(table_, 1);

    connect(name_, &QLineEdit::textEdited, this, [this](const QString& text) {
        material_.name = text.toStdString();
        check();
    });
    connect(source_, &QLineEdit::textEdited, this, [this](const QString& text) {
        material_.source = text.toStdString();
        check();
    });
    connect(law_, &QComboBox::activated, this, &MaterialEditor::lawChosen);
    connect(shift_, &QComboBox::activated, this, &MaterialEditor::shiftChosen);
    connect(si_, &QRadioButton::toggled, this,
            [this](bool on) { setUnits(on ? Units::SI : Units::Program); });
    connect(table_, &QTableWidget::itemChanged, this, &MaterialEditor::cellChanged);
}

void MaterialEditor::setMaterial(const MaterialData& material) {
    material_ = material;
    // One value per parameter, so that every row of the table has its value to edit.
    material_.lawValues.resize(LawParameters(material_).size(), kNotGiven);
    material_.shiftValues.resize(ShiftParameters(material_).size(), kNotGiven);
    loadedName_ = material.name;
    unreadable_.clear();
    thermal_.clear();
    for (const ThermalProperty& property : kThermalProperties) {
        const std::optional<double>& value = material_.*property.member;
        thermal_.push_back(value ? *value : kNotGiven);
    }
    name_->setText(QString::fromStdString(material_.name));
    name_->setCursorPosition(0);
    source_->setText(QString::fromStdString(material_.source));
    source_->setCursorPosition(0);
    fillTable();
    check();
}

void MaterialEditor::setUnits(Units units) {
    if (units == units_)
        return;
    units_ = units;
    (units == Units::SI ? si_ : program_)->setChecked(true);
    // Texts that were not numbers are shown again from the values they left unset.
    unreadable_.clear();
    fillTable();
    check();
}

void MaterialEditor::lawChosen(int index) {
    const std::string name = law_->itemData(index).toString().toStdString();
    if (name == material_.law)
        return;
    const std::span<const ParameterInfo> before = LawParameters(material_);
    const ParameterValues values = material_.lawValues;
    const bool wasCombined = FindCombined(material_.law) != nullptr;
    material_.law = name;
    material_.lawValues = CarriedOver(before, values, LawParameters(material_));
    if (FindCombined(name) != nullptr) {
        material_.shift.clear();
        material_.shiftValues.clear();
    } else if (wasCombined) {
        // A law of its own needs a shift again; its coefficients are the user's to give.
        material_.shift = shift_->itemData(0).toString().toStdString();
        material_.shiftValues.assign(ShiftParameters(material_).size(), kNotGiven);
    }
    markEdited();
    unreadable_.clear();
    fillTable();
    check();
}

void MaterialEditor::shiftChosen(int index) {
    const std::string name = shift_->itemData(index).toString().toStdString();
    if (name == material_.shift)
        return;
    const std::span<const ParameterInfo> before = ShiftParameters(material_);
    const ParameterValues values = material_.shiftValues;
    material_.shift = name;
    material_.shiftValues = CarriedOver(before, values, ShiftParameters(material_));
    markEdited();
    unreadable_.clear();
    fillTable();
    check();
}

void MaterialEditor::showFormulas() {
    const int lawIndex = law_->findData(QString::fromStdString(material_.law));
    law_->setCurrentIndex(lawIndex);
    const CombinedDefinition* combined = FindCombined(material_.law);
    const LawDefinition* law = FindLaw(material_.law);
    lawFormula_->setText(combined ? QStringLiteral("eta = ") + Text(combined->formula)
                         : law    ? tr("eta = aT eta_ref(aT g) with g the shear rate, "
                                          "eta_ref(g) = ") +
                                     Text(law->formula)
                               : tr("(unknown law)"));
    shift_->setEnabled(combined == nullptr);
    shift_->setCurrentIndex(combined ? -1
                                     : shift_->findData(QString::fromStdString(material_.shift)));
    const ShiftDefinition* shift = FindShift(material_.shift);
    shiftFormula_->setText(combined ? QString()
                           : shift  ? QStringLiteral("aT = ") + Text(shift->formula)
                                    : tr("(unknown shift)"));
    shiftFormula_->setVisible(combined == nullptr);
}

void MaterialEditor::fillTable() {
    showFormulas();
    filling_ = true;
    table_->clearSpans();
    table_->setRowCount(0);
    rows_.clear();
    const std::span<const ParameterInfo> law = LawParameters(material_);
    addHeading(FindCombined(material_.law)
                   ? tr("Viscosity law and shift: %1").arg(Text(material_.law))
                   : tr("Viscosity law: %1").arg(Text(material_.law)));
    for (std::size_t i = 0; i < law.size(); ++i)
        addValueRow(Part::Law, i, law[i].key, law[i].quantity, law[i].meaning,
                    i < material_.lawValues.size() ? material_.lawValues[i] : kNotGiven);
    const std::span<const ParameterInfo> shift = ShiftParameters(material_);
    if (!material_.shift.empty()) {
        addHeading(tr("Temperature shift: %1").arg(Text(material_.shift)));
        for (std::size_t i = 0; i < shift.size(); ++i)
            addValueRow(Part::Shift, i, shift[i].key, shift[i].quantity, shift[i].meaning,
                        i < material_.shiftValues.size() ? material_.shiftValues[i] : kNotGiven);
    }
    addHeading(tr("Thermal properties (optional: they fill the window's fields)"));
    for (std::size_t i = 0; i < kThermalProperties.size(); ++i) {
        const ThermalProperty& property = kThermalProperties[i];
        addValueRow(Part::Thermal, i, property.key, property.quantity, property.meaning,
                    thermal_[i]);
    }
    table_->resizeColumnToContents(KeyColumn);
    table_->resizeColumnToContents(ValueColumn);
    table_->resizeColumnToContents(UnitColumn);
    table_->setColumnWidth(ValueColumn, std::max(table_->columnWidth(ValueColumn), 110));
    filling_ = false;
}

void MaterialEditor::addHeading(const QString& text) {
    const int row = table_->rowCount();
    table_->insertRow(row);
    QTableWidgetItem* item = FixedItem(text);
    QFont bold = item->font();
    bold.setBold(true);
    item->setFont(bold);
    table_->setItem(row, KeyColumn, item);
    table_->setSpan(row, KeyColumn, 1, 4);
    rows_.push_back({Part::Heading, 0});
}

void MaterialEditor::addValueRow(Part part, std::size_t index, std::string_view key,
                                 Quantity quantity, std::string_view meaning, double value) {
    const int row = table_->rowCount();
    table_->insertRow(row);
    const QuantityUnits& units = UnitsOf(quantity);
    table_->setItem(row, KeyColumn, FixedItem(Text(key)));
    auto* cell = new QTableWidgetItem(IsGiven(value) ? numberText(value, quantity) : QString());
    cell->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
    table_->setItem(row, ValueColumn, cell);
    table_->setItem(row, UnitColumn,
                    FixedItem(Text(units_ == Units::SI ? units.siUnit : units.programUnit)));
    QTableWidgetItem* meaningItem = FixedItem(Text(meaning));
    meaningItem->setToolTip(Text(meaning));
    table_->setItem(row, MeaningColumn, meaningItem);
    rows_.push_back({part, index});
}

QString MaterialEditor::numberText(double value, Quantity quantity) const {
    // As the file wrote it, in its own units or converted; a value converted from the other
    // units has no text of its own and shows the digits a run's result does.
    const double shown = units_ == Units::Program ? value : value / UnitsOf(quantity).siToProgram;
    return QString::fromStdString(WrittenText(shown, separator_));
}

int MaterialEditor::rowOf(std::string_view key) const {
    for (std::size_t row = 0; row < rows_.size(); ++row)
        if (rows_[row].part != Part::Heading && keyOf(rows_[row]) == key)
            return static_cast<int>(row);
    return -1;
}

bool MaterialEditor::typeValue(std::string_view key, const QString& text) {
    const int row = rowOf(key);
    if (row < 0)
        return false;
    table_->item(row, ValueColumn)->setText(text);
    return true;
}

double& MaterialEditor::valueOf(const Row& row) {
    switch (row.part) {
    case Part::Law:
        return material_.lawValues[row.index];
    case Part::Shift:
        return material_.shiftValues[row.index];
    case Part::Thermal:
    case Part::Heading:
        break;
    }
    return thermal_[row.index];
}

std::string MaterialEditor::keyOf(const Row& row) const {
    switch (row.part) {
    case Part::Law:
        return std::string(LawParameters(material_)[row.index].key);
    case Part::Shift:
        return std::string(ShiftParameters(material_)[row.index].key);
    case Part::Thermal:
        return std::string(kThermalProperties[row.index].key);
    case Part::Heading:
        break;
    }
    return {};
}

Quantity MaterialEditor::quantityOf(const Row& row) const {
    switch (row.part) {
    case Part::Law:
        return LawParameters(material_)[row.index].quantity;
    case Part::Shift:
        return ShiftParameters(material_)[row.index].quantity;
    case Part::Thermal:
        return kThermalProperties[row.index].quantity;
    case Part::Heading:
        break;
    }
    return Quantity::Dimensionless;
}

void MaterialEditor::cellChanged(QTableWidgetItem* item) {
    if (filling_ || item->column() != ValueColumn)
        return;
    const Row& row = rows_.at(static_cast<std::size_t>(item->row()));
    if (row.part == Part::Heading)
        return;
    const std::string key = keyOf(row);
    std::erase(unreadable_, key);
    const QString text = item->text().trimmed();
    double& value = valueOf(row);
    if (text.isEmpty()) {
        value = kNotGiven;
    } else if (const auto read = ParseReal(text.toStdString(), separator_)) {
        const double factor = units_ == Units::SI ? UnitsOf(quantityOf(row)).siToProgram : 1.0;
        value = *read * factor;
    } else {
        value = kNotGiven;
        unreadable_.push_back(key);
    }
    markEdited();
    check();
}

void MaterialEditor::markEdited() {
    // A copy with other numbers must not pass for the material it was made from, in the
    // window or in a result file's head.
    if (material_.name == loadedName_ && !loadedName_.empty() &&
        !material_.name.ends_with(kEditedSuffix)) {
        material_.name += kEditedSuffix;
        name_->setText(QString::fromStdString(material_.name));
        name_->setCursorPosition(0);
    }
}

void MaterialEditor::check() {
    for (std::size_t i = 0; i < kThermalProperties.size(); ++i)
        material_.*kThermalProperties[i].member =
            IsGiven(thermal_[i]) ? std::optional<double>(thermal_[i]) : std::nullopt;
    std::string problem;
    if (!unreadable_.empty())
        problem = unreadable_.front() + " must be a number";
    else if (material_.name.empty())
        problem = "the material needs a name";
    else
        problem = CheckMaterial(material_);
    for (std::size_t i = 0; problem.empty() && i < kThermalProperties.size(); ++i)
        if (IsGiven(thermal_[i]) && !InRange(Range::Positive, thermal_[i]))
            problem = std::string(kThermalProperties[i].key) + " must be above 0";
    problem_ = QString::fromStdString(problem);
    emit changed();
}

} // namespace quorvane
