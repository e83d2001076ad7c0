#pragma once
// The summary of a results window: a table of quantities and their values, one column of
// values per file shown, that can be selected and copied (Ctrl+C, or its context menu) as
// tab-separated lines, which a spreadsheet takes as rows and columns. With several files a
// quantity whose values differ is set in bold. Rows can be added by anyone who has more to say.
// The quantities' names are a fixed column as wide as the longest, never cut: at a narrow
// window, or with many files, the values scroll beside them.

#include "charts/ResultSummary.h"

#include <QStringList>
#include <QTableView>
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

    // The fixed column of the names, drawn over the table's first column.
    QTableView* names() const { return names_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    // Empties the table and heads its value columns with `names`.
    void setValueColumns(const QStringList& names);
    void appendRow(const QString& quantity, const std::vector<QString>& values);
    // The names' column as wide as its longest name, the fixed column over it.
    void fitNames();
    // The width that shows every text of the column whole.
    int wholeColumnWidth(int column) const;
    void placeNames();

    QTableView* names_ = nullptr;
};

} // namespace quorvane
