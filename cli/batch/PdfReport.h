#pragma once
// The batch tool's --report: the PDF report of a single case's result file, the same as the
// window's File > Export report... writes for it. Built as a module of its own that the tool
// loads only when a report is asked for (ReportModule): the tool otherwise neither loads Qt nor
// needs a display, and Qt is started here on its offscreen platform.

#include <string>

namespace quorvane::batch {
struct CaseReport;
}

// Writes the report of `run` (finished, its result file written) to `reportFile`, whole or not
// at all, as every output of the tool (WriteWholeFile), in the units of `unitsKey` (UnitsKey);
// `failure` gets the reason it could not, or is emptied. The module's one entry, found by this
// name.
extern "C" __attribute__((visibility("default"))) void
quorvane_batch_write_pdf_report(const std::string* reportFile, const std::string* unitsKey,
                                const quorvane::batch::CaseReport* run, std::string* failure);
