#pragma once
// The file choosers of the material dialogs: a material file to open, a file to save a
// material in (by default in the user's own library folder, so that it joins the library),
// and a measurement file to fit; or one dropped on a dialog.

#include "core/material/MaterialData.h"

#include <QString>

#include <filesystem>

class QMimeData;
class QWidget;

namespace quorvane {

// "ldpe-carreau-wlf.toml" for "LDPE (Carreau-WLF)": the name in lower case, every run of
// other characters than letters and digits one "-", and the extension the library lists.
QString SuggestedFileName(const std::string& materialName);

// The file to save `material` in, asked of the user, starting in `folder` (made if missing);
// ".toml" is added when the name has no extension. Empty when the user cancels.
QString AskSavePath(QWidget* parent, const MaterialData& material,
                    const std::filesystem::path& folder);

// A material file to open; empty when the user cancels.
QString AskMaterialFile(QWidget* parent, const QString& startIn);

// A measurement file (CSV) to fit; empty when the user cancels.
QString AskMeasurementFile(QWidget* parent, const QString& startIn);

// The local file dragged or dropped, when it is one file whose name ends in `extension`
// (".toml", ".csv", in any case); empty otherwise.
QString DroppedFile(const QMimeData* data, const QString& extension);

} // namespace quorvane
