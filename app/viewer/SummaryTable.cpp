#include "app/viewer/SummaryTable.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QScrollBar>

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

void SummaryTable::setRows(const std::vector<SummaryRow>& rows) {
    clearContents();
    setRowCount(0);
    for (const SummaryRow& row : rows)
        addRow(row);
}

void SummaryTable::addRow(const SummaryRow& row) {
    const int r = rowCount();
    insertRow(r);
    auto* quantity = new QTableWidgetItem(row.quantity);
    quantity->setToolTip(row.quantity);
    auto* value = new QTableWidgetItem(row.value);
    value->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    value->setToolTip(row.value);
    setItem(r, 0, quantity);
    setItem(r, 1, value);
    resizeRowToContents(r);
}

int SummaryTable::wholeWidth() const {
    return sizeHintForColumn(0) + sizeHintForColumn(1) + 2 * frameWidth() +
           verticalScrollBar()->sizeHint().width() + 4;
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
    for (int r : rows)
        result += item(r, 0)->text() + QLatin1Char('\t') + item(r, 1)->text() + QLatin1Char('\n');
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
