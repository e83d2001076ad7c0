#include "app/viewer/SummaryTable.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QScrollBar>

#include <algorithm>
#include <functional>
#include <set>

namespace quorvane {

SummaryTable::SummaryTable(QWidget* parent) : QTableWidget(0, 2, parent) {
    setObjectName(QStringLiteral("summary"));
    setHorizontalHeaderLabels({tr("Quantity"), tr("Value")});
    verticalHeader()->hide();
    horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setWordWrap(false);
    setTextElideMode(Qt::ElideMiddle);
    setAlternatingRowColors(true);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
}

void SummaryTable::setValueColumns(const QStringList& names) {
    clearContents();
    setRowCount(0);
    setColumnCount(1 + int(names.size()));
    setHorizontalHeaderLabels(QStringList{tr("Quantity")} + names);
    horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int c = 1; c < columnCount(); ++c)
        horizontalHeader()->setSectionResizeMode(c, QHeaderView::ResizeToContents);
}

void SummaryTable::setRows(const std::vector<SummaryRow>& rows) {
    setValueColumns({tr("Value")});
    for (const SummaryRow& row : rows)
        addRow(row);
}

void SummaryTable::addRow(const SummaryRow& row) {
    appendRow(row.quantity, {row.value});
}

void SummaryTable::setSideBySide(const QStringList& names, const std::vector<SideBySideRow>& rows) {
    setValueColumns(names);
    for (const SideBySideRow& row : rows)
        appendRow(row.quantity, row.values);
    if (names.size() > 1) {
        // The quantities keep the width they need and the files' values scroll beside them:
        // stretched into what the values leave, eight files cut every quantity to "...".
        horizontalHeader()->setSectionResizeMode(0, QHeaderView::Interactive);
        setColumnWidth(0, sizeHintForColumn(0));
    }
}

void SummaryTable::appendRow(const QString& quantity, const std::vector<QString>& values) {
    const int r = rowCount();
    insertRow(r);
    auto* name = new QTableWidgetItem(quantity);
    name->setToolTip(quantity);
    const bool differ =
        std::adjacent_find(values.begin(), values.end(), std::not_equal_to<>()) != values.end();
    if (differ) {
        QFont bold = name->font();
        bold.setBold(true);
        name->setFont(bold);
    }
    setItem(r, 0, name);
    for (std::size_t c = 0; c < values.size(); ++c) {
        auto* value = new QTableWidgetItem(values[c]);
        value->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        value->setToolTip(values[c]);
        setItem(r, int(c) + 1, value);
    }
    resizeRowToContents(r);
}

int SummaryTable::wholeWidth() const {
    int width = 2 * frameWidth() + verticalScrollBar()->sizeHint().width() + 4;
    for (int c = 0; c < columnCount(); ++c)
        width += sizeHintForColumn(c);
    return width;
}

QString SummaryTable::text(bool all) const {
    std::set<int> rows;
    if (!all) {
        for (const QModelIndex& index : selectionModel()->selectedIndexes())
            rows.insert(index.row());
    }
    if (rows.empty()) {
        for (int r = 0; r < rowCount(); ++r)
            rows.insert(r);
    }
    QString result;
    // Side by side, the files' names head the values they belong to.
    if (columnCount() > 2) {
        for (int c = 0; c < columnCount(); ++c)
            result += (c > 0 ? QStringLiteral("\t") : QString()) + horizontalHeaderItem(c)->text();
        result += QLatin1Char('\n');
    }
    for (int r : rows) {
        for (int c = 0; c < columnCount(); ++c) {
            if (c > 0)
                result += QLatin1Char('\t');
            if (const QTableWidgetItem* cell = item(r, c))
                result += cell->text();
        }
        result += QLatin1Char('\n');
    }
    return result;
}

void SummaryTable::copy(bool all) {
    QApplication::clipboard()->setText(text(all));
}

void SummaryTable::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Copy)) {
        copy();
        event->accept();
        return;
    }
    QTableWidget::keyPressEvent(event);
}

void SummaryTable::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    menu.addAction(tr("&Copy"), this, [this] { copy(); });
    menu.addAction(tr("Copy &all"), this, [this] { copy(true); });
    menu.exec(event->globalPos());
}

} // namespace quorvane
