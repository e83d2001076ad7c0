#pragma once
// A report of a run as a PDF, written with Qt's PDF writer: a heading naming the result file,
// the run's results and its inputs (as its summary gives them), the material with its law's and
// shift's formulas and the range where it holds, the notes of the run, the charts drawn as vectors
// (their text and lines stay text and lines, not pictures) and the grid check when one was made.
// Every word is text a reader can search and copy. Pages are A4, portrait; a section that does not
// fit goes on.

#include "core/material/MaterialData.h"

#include <QString>
#include <QStringList>

#include <vector>

class QChart;
class QIODevice;

namespace quorvane {

struct ReportContent {
    QString title;                 // the heading: the result file's name
    std::vector<QStringList> rows; // results then inputs: a quantity and its value each
    QStringList material;          // a line each: name, law and shift, formulas, range
    QString notes;                 // the run's notes, a line each; empty when none
    std::vector<QChart*> charts;   // drawn in this order, each as wide as the page
    QString gridCheck;             // the grid check's text (tab-separated table); empty if none
};

// The lines that describe `material`: its name and source, the law and shift with their
// formulas in the parameters' keys, the coefficients, and the range when it has one.
QStringList MaterialLines(const MaterialData& material);

// Writes the report to `path`, whole or not at all (WriteWholeFile). The number of pages
// written, or 0 with the reason in `error` when the file cannot be written.
int WriteReport(const QString& path, const ReportContent& content, QString* error = nullptr);
// The same to `device`, open for writing; `name` names it in `error`.
int WriteReport(QIODevice* device, const QString& name, const ReportContent& content,
                QString* error = nullptr);

} // namespace quorvane
