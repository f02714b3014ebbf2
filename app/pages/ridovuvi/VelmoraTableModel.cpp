/*
 * Feeds the asset tables from a VelmoraRows and, for My Assets, a parallel list of amounts.
 * setRows is the one place where both change, always together, so that amounts_[i] belongs to
 * rows_[i]. Headers and cells each choose their columns by kind_, and the two orders have to
 * agree. Hashes serve as row ids, which is how the context menu finds its entry again.
 */
#include "app/pages/ridovuvi/VelmoraTableModel.h"

#include "core/formats/TextCut.h"
#include "ui/widgets/containers/VeskMenuItem.h"

namespace {

QString setOrDash(const std::optional<QString> &key) { return key ? QStringLiteral("Set") : QStringLiteral("-"); }

} // namespace

VelmoraTableModel::VelmoraTableModel(Kind kind, AmountOf amountOf, ShowDetails showDetails, QObject *parent)
    : VeskTableModel(parent), kind_(kind), amountOf_(std::move(amountOf)), showDetails_(std::move(showDetails)) {}

QString VelmoraTableModel::shortHash(const QString &hash) { return cutText(hash, 10, u".."); }

QString VelmoraTableModel::shortCommitment(const QString &commitment) {
    // A text of 36 characters comes back whole; one of 37 is cut after the 36th.
    if (commitment.size() <= 36) return commitment;
    return cutText(commitment, 36);
}

void VelmoraTableModel::setRows(VelmoraRows rows) {
    std::vector<qint64> amounts;
    // amountOf_ is called for My Assets alone; for the other kind amounts stays empty on both
    // sides of the comparison below.
    if (kind_ == Kind::myAssets) {
        amounts.reserve(rows.size());
        for (const VelmoraEntry &e : rows) amounts.push_back(amountOf_(e.hash));
    }
    // Amounts are compared apart from the rows, because the amount held can change while the
    // registry entries stay the same.
    if (rows == rows_ && amounts == amounts_) return;
    // A different row count needs a full reset, with both lists swapped between the begin and end
    // calls so that views never read a half-changed model.
    if (rows.size() != rows_.size()) {
        beginResetModel();
        rows_ = std::move(rows);
        amounts_ = std::move(amounts);
        endResetModel();
        return;
    }
    rows_ = std::move(rows);
    amounts_ = std::move(amounts);
    // At least one row exists here: two empty lists compare equal and have returned above, so the
    // last index is never -1.
    emit dataChanged(index(0, 0), index(int(rows_.size()) - 1, columnCount() - 1));
}

QList<VeskTableHeaderCell> VelmoraTableModel::headers() const {
    // The order must match the list cells() returns for the same kind; a column added here needs
    // its cell at the same place there.
    if (kind_ == Kind::myAssets)
        return {{.name = QStringLiteral("Name"), .cutFirst = true},
                {.name = QStringLiteral("Hash"), .cutFirst = true},
                {QStringLiteral("Amount"), Qt::AlignRight | Qt::AlignVCenter},
                {QStringLiteral("Sequence ID")},
                {.name = QStringLiteral("Encryption Key"), .cutFirst = true},
                {.name = QStringLiteral("Signing Key"), .cutFirst = true}};
    return {{.name = QStringLiteral("Name"), .cutFirst = true},
            {.name = QStringLiteral("Hash"), .cutFirst = true},
            {QStringLiteral("Sequence ID")},
            {.name = QStringLiteral("Commitment"), .cutFirst = true},
            {.name = QStringLiteral("Encryption Key"), .cutFirst = true},
            {.name = QStringLiteral("Signing Key"), .cutFirst = true}};
}

// The table is flat: a valid parent is a row, and rows have no children.
int VelmoraTableModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(rows_.size()); }

QList<VeskTableCell> VelmoraTableModel::cells(int row, bool) const {
    const VelmoraEntry &e = rows_[size_t(row)];
    VeskTableCell name = VeskTableCell::ofText(e.plaintextName.value_or(QStringLiteral("<unknown>")));
    VeskTableCell hash = VeskTableCell::ofText(shortHash(e.hash));
    // The cell shows the cut hash, while copying gives the full one; the commitment below works
    // the same way.
    hash.copyValue = e.hash;
    const VeskTableCell sequence = VeskTableCell::ofText(QString::number(e.sequenceId));
    const VeskTableCell encryption = VeskTableCell::ofText(setOrDash(e.details.encryptionPubkey));
    const VeskTableCell signing = VeskTableCell::ofText(setOrDash(e.details.signingPubkey));
    if (kind_ == Kind::myAssets)
        return {name,     hash,       VeskTableCell::ofText(QString::number(amounts_[size_t(row)]), Qt::AlignRight),
                sequence, encryption, signing};
    VeskTableCell commitment =
        VeskTableCell::ofText(e.details.commitment ? shortCommitment(*e.details.commitment) : QStringLiteral("-"));
    if (e.details.commitment) commitment.copyValue = *e.details.commitment;
    return {name, hash, sequence, commitment, encryption, signing};
}

QString VelmoraTableModel::rowId(int row) const { return rows_[size_t(row)].hash; }

QList<VeskMenuEntity *> VelmoraTableModel::contextMenuItems(const QString &rowId) const {
    // Searches by hash, not by row number, so an id from before a refresh finds its own entry or
    // yields no menu at all.
    for (const VelmoraEntry &e : rows_) {
        if (e.hash != rowId) continue;
        // The action holds its own copies of the callback and the entry, so it still works if
        // setRows replaces the rows while the menu is open.
        const ShowDetails show = showDetails_;
        return {VeskMenuItem::text(
            QStringLiteral("Show Details"), [show, e] { show(e); }, 200)};
    }
    return {};
}
