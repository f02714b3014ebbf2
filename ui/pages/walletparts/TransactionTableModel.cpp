/*
 * Turns a list of transactions into the cells, ids and context menus of a table. Sorting is a
 * separate step: sorted returns an ordered list, and setRows stores the rows in the order given.
 * The column order is repeated in columnNames, headers and cells, so a column has to be added or
 * moved in all three.
 */
#include "ui/pages/walletparts/TransactionTableModel.h"

#include "core/formats/BitcoinFormatting.h"
#include "core/formats/TextCut.h"
#include "ui/widgets/containers/VeskDateFormat.h"
#include "ui/widgets/containers/VeskMenuItem.h"

#include <QDateTime>
#include <algorithm>

const QStringList &TransactionTableModel::columnNames() {
    static const QStringList names{QStringLiteral("txid"), QStringLiteral("date"), QStringLiteral("confirmations"),
                                   QStringLiteral("amount")};
    return names;
}

TransactionTableModel::TransactionTableModel(Actions actions, QObject *parent)
    : VeskTableModel(parent), actions_(std::move(actions)) {}

void TransactionTableModel::setRows(std::vector<CoreTransaction> rows) { replaceRows(rows_, std::move(rows)); }

std::vector<CoreTransaction> TransactionTableModel::sorted(std::vector<CoreTransaction> rows, const QString &column,
                                                           bool ascending) {
    const auto less = [&column](const CoreTransaction &a, const CoreTransaction &b) {
        if (column == QLatin1String("txid")) return a.txid < b.txid;
        if (column == QLatin1String("confirmations")) return a.confirmations < b.confirmations;
        if (column == QLatin1String("amount")) return a.amount < b.amount;
        // Taken for "date" and for any name not matched above.
        return a.time < b.time;
    };
    // Descending swaps the arguments; negating less would put two equal rows each before the other
    // and break the strict ordering std::stable_sort needs. Ties keep their incoming order both
    // ways: amounts 2, 1, 2 sorted descending give the first 2, the last 2, then 1.
    std::stable_sort(rows.begin(), rows.end(), [&](const CoreTransaction &a, const CoreTransaction &b) {
        return ascending ? less(a, b) : less(b, a);
    });
    return rows;
}

int TransactionTableModel::rowCount(const QModelIndex &parent) const {
    // The list is flat: a valid parent is itself a row and has no children.
    return parent.isValid() ? 0 : int(rows_.size());
}

QList<VeskTableHeaderCell> TransactionTableModel::headers() const {
    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
    return {{QStringLiteral("TxID"), left, true},
            {QStringLiteral("Date"), left, true},
            {QStringLiteral("Confirmations"), left, true},
            {QStringLiteral("Amount"), Qt::AlignRight | Qt::AlignVCenter, true}};
}

QList<VeskTableCell> TransactionTableModel::cells(int row, bool) const {
    const CoreTransaction &t = rows_[size_t(row)];
    VeskTableCell txid;
    // An id of 16 characters or fewer is shown whole; copyValue holds the full id in both cases.
    txid.value = t.txid.size() > 16 ? cutTextMiddle(t.txid, 8) : t.txid;
    txid.copyValue = t.txid;
    txid.monospace = true;
    VeskTableCell date;
    // A time of 0 or less counts as no date and shows a dash.
    date.value = t.time > 0 ? formatDate(QDateTime::fromSecsSinceEpoch(t.time)) : QStringLiteral("—");
    VeskTableCell confirmations;
    confirmations.value = QString::number(t.confirmations);
    VeskTableCell amount;
    amount.value = formatBitcoin(t.amount);
    amount.alignment = Qt::AlignRight | Qt::AlignVCenter;
    amount.monospace = true;
    return {txid, date, confirmations, amount};
}

QString TransactionTableModel::rowId(int row) const { return rows_[size_t(row)].txid; }

// The pointer leads into rows_, so it must not be kept past the next setRows.
const CoreTransaction *TransactionTableModel::find(const QString &rowId) const {
    for (const CoreTransaction &t : rows_)
        if (t.txid == rowId) return &t;
    return nullptr;
}

QList<VeskMenuEntity *> TransactionTableModel::contextMenuItems(const QString &rowId) const {
    const CoreTransaction *found = find(rowId);
    if (!found) return {};
    // The menu entries hold copies, since setRows may replace the rows while the menu is open and
    // found would then dangle.
    const CoreTransaction t = *found;
    const Actions actions = actions_;
    return {VeskMenuItem::text(QStringLiteral("Transaction Details"),
                               [actions, t] {
                                   if (actions.details) actions.details(t);
                               }),
            VeskMenuItem::text(QStringLiteral("Copy TxID"), [actions, t] {
                if (actions.copyTxid) actions.copyTxid(t);
            })};
}
