#pragma once
// The summary of a results window: a table of quantities and their values, one column of
// values per file shown, that can be selected and copied (Ctrl+C, or its context menu) as
// tab-separated lines, which a spreadsheet takes as rows and columns. With several files a
// quantity whose values differ is set in bold. Rows can be added by anyone who has more to say.

#include "app/viewer/ResultSummary.h"

#include <QStringList>
#include <QTableWidget>

#include <vector>

namespace quorvane {

class SummaryTable : public QTableWidget {
    Q_OBJECT

public:
    explicit SummaryTable(QWidget* parent = nullptr);

    // One file's rows under the heading "Value".
    void setRows(const std::vector<SummaryRow>& rows);
    void addRow(const SummaryRow& row);
    // Several files' rows, the values under the files' `names`.
    void setSideBySide(const QStringList& names, const std::vector<SideBySideRow>& rows);

    // The width at which every quantity and value is shown whole.
    int wholeWidth() const;

    // The selected rows as tab-separated lines, or every row when `all` or none is selected;
    // side by side, after a line of the column headings.
    QString text(bool all = false) const;
    // Puts text() on the clipboard.
    void copy(bool all = false);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    // Empties the table and heads its value columns with `names`.
    void setValueColumns(const QStringList& names);
    void appendRow(const QString& quantity, const std::vector<QString>& values);
};

} // namespace quorvane
