#pragma once
// What the report of a results window's own file says (ReportWriter): its summary as the window
// shows it, derived results in the window's units; its material; its charts; its notes and the
// run's; its grid check, or the one given.

#include "charts/ReportWriter.h"

#include <QString>

namespace quorvane {

class ResultsWindow;

ReportContent ReportOf(const ResultsWindow& window, const QString& runNotes = {},
                       const QString& gridCheck = {});

} // namespace quorvane
