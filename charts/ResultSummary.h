#pragma once
// The summary of one result file, as rows of a quantity and its value: what the run gives
// first (the file's own values, then the derived results the window worked out), then the
// seventeen inputs in the order of the main window. Every value the file holds is written as
// the result file writes it (a huge or tiny value in the file's exponent form), so the summary
// is never wider than the file's own lines; derived values have six significant digits.

#include "core/DerivedUnits.h"
#include "core/ResultLayout.h"
#include "core/ResultReader.h"

#include <QString>

#include <vector>

namespace quorvane {

struct SummaryRow {
    QString quantity; // with its unit, as the main window labels it
    QString value;    // with the file's decimal separator
};

// The file's rows with `derived` after its own values. In SI the file's inlet pressure, which
// it prints in kgf/cm2, is left to the derived rows, which give it in the unit chosen.
std::vector<SummaryRow> SummaryRows(const ResultContents& contents,
                                    const std::vector<SummaryRow>& derived = {},
                                    DerivedUnits units = {});

// The rows of several files side by side: each quantity once, with one value per file (empty
// where a file has no such row, as the coefficients of a material another file does not use).
// Quantities come in each file's order, the first file's first.
struct SideBySideRow {
    QString quantity;
    std::vector<QString> values; // one per file
};
std::vector<SideBySideRow> SideBySide(const std::vector<std::vector<SummaryRow>>& files);

// The flow-averaged outlet temperature as the file's last line writes it.
QString AverageTemperatureText(const ResultContents& contents);

// A value of the body as the file writes it (FormatFixedPadded), without the padding.
QString BodyValue(double value, layout::NumberFormat format, char separator);

} // namespace quorvane
