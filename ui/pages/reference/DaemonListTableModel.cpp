/*
 * Holds the daemon rows a table shows. setRows() replaces them, and the header, count, cell and id
 * methods answer the table from that same list, with cells in the order of the headers.
 */
#include "ui/pages/reference/DaemonListTableModel.h"

void DaemonListTableModel::setRows(QList<DaemonListViewModel::Row> rows) { replaceRows(rows_, std::move(rows)); }

QList<VeskTableHeaderCell> DaemonListTableModel::headers() const {
    return {{QStringLiteral("Daemon"), Qt::AlignLeft, false, false},
            {QStringLiteral("State"), Qt::AlignLeft, false, false},
            {QStringLiteral("Port"), Qt::AlignRight, false, false}};
}

int DaemonListTableModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(rows_.size()); }

QList<VeskTableCell> DaemonListTableModel::cells(int row, bool) const {
    const DaemonListViewModel::Row &r = rows_[row];
    VeskTableCell name;
    // A daemon without a display name shows its plain name, which is the row id in either case.
    name.value = r.displayName.isEmpty() ? r.name : r.displayName;
    VeskTableCell state;
    state.value = r.running ? QStringLiteral("running") : QStringLiteral("stopped");
    VeskTableCell port;
    // Port 0 gives an empty cell.
    port.value = r.port > 0 ? QString::number(r.port) : QString();
    port.alignment = Qt::AlignRight | Qt::AlignVCenter;
    return {name, state, port};
}

QString DaemonListTableModel::rowId(int row) const { return rows_[row].name; }
