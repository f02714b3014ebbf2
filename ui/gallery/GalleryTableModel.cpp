/*
 * Serves a fixed set of seven block rows to the gallery's table. The constructor makes the rows,
 * and the other methods read them by position, so a row number is valid only until sort() reorders
 * them. rowId() gives the name of a row that outlasts a sort.
 */
#include "ui/gallery/GalleryTableModel.h"

#include "ui/widgets/containers/VeskDateFormat.h"
#include "ui/widgets/containers/VeskMenuItem.h"

#include <algorithm>

GalleryTableModel::GalleryTableModel(QObject *parent) : VeskTableModel(parent) {
    const QDateTime base(QDate(2024, 3, 5), QTime(14, 7), Qt::LocalTime);
    const char *hashes[] = {"00000000a3f1c9", "000000004be27d", "00000000c0ffee", "0000000017d4a2",
                            "00000000e9b850", "000000005a6c31", "000000009f0e17"};
    // The count has to match the hashes above. Row 0 has height 812312, 3 transactions and time
    // 14:07; row 1 has 812311, (7 + 3) % 11 = 10 and 13:57. The remainders all differ, so sorting
    // by Txs visibly mixes the heights.
    for (int i = 0; i < 7; ++i)
        rows_.push_back({812312 - i, QString::fromLatin1(hashes[i]) + QStringLiteral("…"), (i * 7 + 3) % 11,
                         base.addSecs(-600 * i)});
}

QList<VeskTableHeaderCell> GalleryTableModel::headers() const {
    return {{QStringLiteral("Height"), Qt::AlignLeft, true, false},
            {QStringLiteral("Hash"), Qt::AlignLeft, false, false},
            {QStringLiteral("Txs"), Qt::AlignRight, true, false},
            {QStringLiteral("Time"), Qt::AlignLeft, true, false}};
}

int GalleryTableModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(rows_.size()); }

// The cells must come in the order of headers(), and row must be below rowCount(), as it indexes
// rows_ directly.
QList<VeskTableCell> GalleryTableModel::cells(int row, bool) const {
    const Block &b = rows_[std::size_t(row)];
    VeskTableCell height;
    height.value = QString::number(b.height);
    VeskTableCell hash;
    hash.value = b.hash;
    hash.monospace = true;
    hash.secondaryValue = QStringLiteral("coinbase 6.25 BTC");
    VeskTableCell txs;
    txs.value = QString::number(b.txs);
    txs.alignment = Qt::AlignRight | Qt::AlignVCenter;
    VeskTableCell time;
    // A fixed locale keeps the text the same on every machine.
    time.value = formatDate(b.time, QLocale(QStringLiteral("en_US")));
    return {height, hash, txs, time};
}

// The height is unique among the rows and moves with its row, so the id still names the same block
// after a sort.
QString GalleryTableModel::rowId(int row) const { return QString::number(rows_[std::size_t(row)].height); }

QList<VeskMenuEntity *> GalleryTableModel::contextMenuItems(const QString &) const {
    return {VeskMenuItem::text(QStringLiteral("Open in explorer"), [] {})};
}

// The two signals enclose the reordering, so attached views know to read the rows again.
void GalleryTableModel::sort(int column, Qt::SortOrder order) {
    emit layoutAboutToBeChanged();
    const bool asc = order == Qt::AscendingOrder;
    std::stable_sort(rows_.begin(), rows_.end(), [column, asc](const Block &a, const Block &b) {
        auto key = [column](const Block &x) -> qint64 {
            switch (column) {
            case 2: return x.txs;
            case 3: return x.time.toSecsSinceEpoch();
            // Column 1, the hash, has no key of its own and would sort by height.
            default: return x.height;
            }
        };
        // Descending order swaps the operands rather than negating the result, so equal keys still
        // compare as not less, which the sort requires.
        return asc ? key(a) < key(b) : key(b) < key(a);
    });
    emit layoutChanged();
}
