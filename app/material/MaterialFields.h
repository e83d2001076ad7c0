#pragma once
// How the main window's fields show the material in force. The built-in combination (the
// Sutterby law with its own shift) is written into the five fields of the built-in law, as
// the original program has them; any other material leaves those fields unused, and they say
// which material the run takes instead. A material's thermal properties fill the thermal
// fields when it is chosen.

#include "core/CalculationInputs.h"
#include "core/material/MaterialData.h"

#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace quorvane {

// The library entry of the built-in material.
inline constexpr std::string_view kBuiltInLibraryId = "builtin-sutterby";

// The built-in material: the values of the window's default texts (the five law fields and
// the three thermal ones). Its name and source are the library entry's when that entry holds
// exactly these values; the numbers are always the defaults, whatever the library holds.
MaterialData DefaultMaterial(const std::vector<std::filesystem::path>& libraryFolders);

// The text a real field shows for `value`: its default text when that reads as the very same
// double (so that the built-in material shows the original texts, ".42" and "10370.0"), else
// the shortest text that reads back as it.
std::string FieldTextOf(Field field, double value, char decimalSeparator);

// The field texts after choosing `material`: its thermal properties replace the thermal
// texts, and for the built-in combination its coefficients replace the five law texts, each
// written by FieldTextOf. Other texts are left as they are.
void ShowChosenMaterial(const MaterialData& material, FieldTexts& texts, char decimalSeparator);

// What one of the five law fields shows while another material is in force. The words go in
// the label, which has room for them; the field, 80 pixels wide, stays empty and greyed: it is
// not used.
struct UnusedFieldDisplay {
    std::string caption; // in place of the field's label
    std::string toolTip; // the whole of what the caption may have to cut short
};

// The five law fields, in field order, for a material that is not the built-in combination:
// its name, law and shift, where its coefficients are, and that the built-in set is not used.
std::array<UnusedFieldDisplay, 5> UnusedFieldsShowing(const MaterialData& material);

} // namespace quorvane
