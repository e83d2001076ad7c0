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
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setWordWrap(false);
    setTextElideMode(Qt::ElideMiddle);
    setAlternatingRowColors(true);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    horizontalHeader()->setStretchLastSection(true);

    // The names: a second view of the same rows, showing the first column only, that stays put
    // over it while the values scroll sideways and follows them up and down.
    names_ = new QTableView(this);
    names_->setObjectName(QStringLiteral("summaryNames"));
    names_->setModel(model());
    names_->setSelectionModel(selectionModel());
    names_->setFocusPolicy(Qt::NoFocus);
    names_->verticalHeader()->hide();
    names_->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    names_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    names_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    names_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    names_->setSelectionBehavior(QAbstractItemView::SelectRows);
    names_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    names_->setWordWrap(false);
    names_->setTextElideMode(Qt::ElideNone);
    names_->setAlternatingRowColors(true);
    names_->setFrameShape(QFrame::NoFrame);
    viewport()->stackUnder(names_);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, names_->verticalScrollBar(),
            &QScrollBar::setValue);
    connect(names_->verticalScrollBar(), &QScrollBar::valueChanged, verticalScrollBar(),
            &QScrollBar::setValue);
    connect(verticalHeader(), &QHeaderView::sectionResized, this,
            [this](int row, int, int size) { names_->setRowHeight(row, size); });
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column) {
        if (column == 0)
            placeNames();
    });
    fitNames();
}

int SummaryTable::wholeColumnWidth(int column) const {
    // Every row, not only those in view (as sizeHintForColumn measures a shown table), and the
    // heading.
    int width = horizontalHeader()->sectionSizeHint(column);
    for (int r = 0; r < rowCount(); ++r)
        width = std::max(width, sizeHintForIndex(model()->index(r, column)).width() +
                                    (showGrid() ? 1 : 0)); // the grid line beside the cell
    return width;
}

void SummaryTable::fitNames() {
    // Whole names and values: each column takes the width of its longest text; the last
    // stretches into what is left.
    const int width = wholeColumnWidth(0);
    int values = fontMetrics().horizontalAdvance(QStringLiteral("-0000.000"));
    for (int c = 0; c < columnCount(); ++c) {
        horizontalHeader()->setSectionResizeMode(c, QHeaderView::Fixed);
        const int whole = c == 0 ? width : wholeColumnWidth(c);
        setColumnWidth(c, whole);
        if (c > 0)
            values = std::max(values, whole);
        names_->setColumnHidden(c, c > 0);
    }
    names_->setColumnWidth(0, width);
    // Room beside the names for one file's values whole (up to the names' own width), which
    // scroll when there is no room for more.
    setMinimumWidth(width + std::min(values, width) + 2 * frameWidth() +
                    verticalScrollBar()->sizeHint().width());
    placeNames();
}

void SummaryTable::placeNames() {
    names_->setColumnWidth(0, columnWidth(0));
    names_->horizontalHeader()->setFixedHeight(horizontalHeader()->height());
    names_->setGeometry(frameWidth(), frameWidth(), columnWidth(0),
                        viewport()->height() + horizontalHeader()->height());
    names_->show();
    names_->raise();
}

void SummaryTable::resizeEvent(QResizeEvent* event) {
    QTableWidget::resizeEvent(event);
    placeNames();
}

void SummaryTable::scrollContentsBy(int dx, int dy) {
    QTableWidget::scrollContentsBy(dx, dy);
    // The values scroll under the names' column: none is drawn half under it.
    placeNames();
}

void SummaryTable::setValueColumns(const QStringList& names) {
    clearContents();
    setRowCount(0);
    setColumnCount(1 + int(names.size()));
    setHorizontalHeaderLabels(QStringList{tr("Quantity")} + names);
    fitNames();
}

void SummaryTable::setRows(const std::vector<SummaryRow>& rows) {
    setValueColumns({tr("Value")});
    for (const SummaryRow& row : rows)
        appendRow(row.quantity, {row.value});
    fitNames();
}

void SummaryTable::addRow(const SummaryRow& row) {
    appendRow(row.quantity, {row.value});
    fitNames();
}

void SummaryTable::setSideBySide(const QStringList& names, const std::vector<SideBySideRow>& rows) {
    setValueColumns(names);
    for (const SideBySideRow& row : rows)
        appendRow(row.quantity, row.values);
    fitNames();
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
        width += wholeColumnWidth(c);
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
