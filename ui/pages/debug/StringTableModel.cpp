/*
 * Holds a table's rows as texts and signals no more than a change needs: nothing for equal rows, a
 * full reset when the row count differs, and otherwise dataChanged over the whole table.
 */
#include "ui/pages/debug/StringTableModel.h"

StringTableModel::StringTableModel(QStringList headers, QObject *parent)
    : VeskTableModel(parent), headers_(std::move(headers)) {}

void StringTableModel::setRows(QList<QStringList> rows) {
    if (rows == rows_) return;
    if (rows.size() != rows_.size()) {
        beginResetModel();
        rows_ = std::move(rows);
        endResetModel();
        return;
    }
    rows_ = std::move(rows);
    // Two empty lists are equal and have returned above, so there is at least one row here and the
    // last index is valid.
    emit dataChanged(index(0, 0), index(int(rows_.size()) - 1, columnCount() - 1));
}

QList<VeskTableHeaderCell> StringTableModel::headers() const {
    QList<VeskTableHeaderCell> out;
    for (const QString &h : headers_) out.append({h, Qt::AlignLeft, false, false});
    return out;
}

int StringTableModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(rows_.size()); }

QList<VeskTableCell> StringTableModel::cells(int row, bool) const {
    QList<VeskTableCell> out;
    for (int c = 0; c < headers_.size(); ++c) {
        VeskTableCell cell;
        // A row shorter than the headers gives empty texts; the row number itself must be in
        // range.
        cell.value = rows_[row].value(c);
        if (decorate_) decorate_(row, c, cell);
        out.append(cell);
    }
    return out;
}

QString StringTableModel::rowId(int row) const { return rows_[row].value(0); }
