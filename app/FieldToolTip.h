#pragma once
// The tooltip of an input field of the main window: what the value is, its unit, the range a
// run accepts, and the text as typed in SI, worked out again at each keystroke. The fields
// themselves stay in the program's units, which the result file echoes.

#include "core/CalculationInputs.h"

#include <QString>

// For a field whose text is `text` under `separator`: "Flow rate: volumetric flow rate\nUnit:
// cm3/s, above 0\nIn SI: 0.000103 m3/s". A text that does not convert says so in the last line.
QString FieldToolTip(quorvane::Field field, const QString& text, char separator);
