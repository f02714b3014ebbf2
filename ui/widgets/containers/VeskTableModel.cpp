/*
 * Answers Qt's standard model queries from the page's own headers() and cells(), giving display
 * text only.
 */
#include "ui/widgets/containers/VeskTableModel.h"

int VeskTableModel::columnCount(const QModelIndex &parent) const {
    // The table is flat: a valid parent is a cell, which has no children.
    return parent.isValid() ? 0 : int(headers().size());
}

QVariant VeskTableModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || role != Qt::DisplayRole) return QVariant();
    const QList<VeskTableCell> row = cells(index.row(), false);
    // A row may have fewer cells than there are headers.
    if (index.column() >= row.size()) return QVariant();
    return row[index.column()].value;
}

QVariant VeskTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return QVariant();
    const QList<VeskTableHeaderCell> h = headers();
    if (section < 0 || section >= h.size()) return QVariant();
    return h[section].name;
}
