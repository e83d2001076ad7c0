#pragma once
// The summary of a results window: a two-column table of quantities and values that can be
// selected and copied (Ctrl+C, or its context menu) as tab-separated lines, which a
// spreadsheet takes as rows and columns. Rows can be added by anyone who has more to say.

#include "app/viewer/ResultSummary.h"

#include <QTableWidget>

#include <vector>

namespace quorvane {

class SummaryTable : public QTableWidget {
    Q_OBJECT

public:
    explicit SummaryTable(QWidget* parent = nullptr);

    void setRows(const std::vector<SummaryRow>& rows);
    void addRow(const SummaryRow& row);

    // The width at which every quantity and value is shown whole.
    int wholeWidth() const;

    // The selected rows as tab-separated lines, or every row when `all` or none is selected.
    QString text(bool all = false) const;
    // Puts text() on the clipboard.
    void copy(bool all = false);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
};

} // namespace quorvane
