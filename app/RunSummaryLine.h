#pragma once
// The line the main window's status bar shows after a run: the result file's name, the inlet
// pressure (the pressure drop) and the flow-averaged outlet temperature in the units chosen for
// the results windows, and how many notes the run left. The finish dialog keeps its fixed
// texts; this is where the run's numbers are seen without opening its results.

#include "core/DerivedResults.h"
#include "core/DerivedUnits.h"

#include <QString>

// "result.txt: inlet pressure 114.353 kgf/cm2, outlet 286.001 °C, no notes", the numbers
// written with `separator`.
QString RunSummaryLine(const QString& fileName, const quorvane::DerivedResults& results,
                       quorvane::DerivedUnits units, int noteCount, char separator);
