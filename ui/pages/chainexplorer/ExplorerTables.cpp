/*
 * Turns explorer answers into table rows: one model holds recent activities, the other a bundle's
 * withdrawals. Each setter serialises the incoming rows, compares them with those of the last
 * call, and resets the model only when they differ, the shown weight limit changes or there were
 * no rows yet. The view reads rows through cells and rowId, and a row id comes back into
 * contextMenuItems, or find and openRow, to be matched to its data.
 */
#include "ui/pages/chainexplorer/ExplorerTables.h"

#include "ui/pages/bmm/BmmCells.h"
#include "ui/pages/chainexplorer/ExplorerFormat.h"
#include "ui/widgets/containers/VeskMenuItem.h"
#include "ui/widgets/core/VeskClipboard.h"

using namespace explorer::v1;
using ExplorerFormat::text;

namespace {

// Rows are replaced only when the answer's rows differ, so an unchanged poll
// keeps the table as it is (selection, scroll).
template <class Item>
std::string bytesOf(const google::protobuf::RepeatedPtrField<Item> &items) {
    std::string out;
    for (const Item &i : items) {
        const std::string one = i.SerializeAsString();
        // The length prefix keeps the borders between items: ab and c give 2:ab1:c, a and bc give
        // 1:a2:bc, where plain joining would make both abc.
        out += std::to_string(one.size());
        out += ':';
        out += one;
    }
    return out;
}

} // namespace

RecentActivityTableModel::RecentActivityTableModel(Actions actions, QObject *parent)
    : VeskTableModel(parent), actions_(std::move(actions)) {}

void RecentActivityTableModel::setActivities(const google::protobuf::RepeatedPtrField<Activity> &activities) {
    std::string bytes = bytesOf(activities);
    // An empty model goes on to the reset even for equal bytes, as bytes_ starts out equal to
    // those of an empty answer.
    if (bytes == bytes_ && !rows_.empty()) {
        // The same rows, but their ages count on: the table is told of the
        // status cells whose text moved, or it keeps drawing the old ones.
        int first = -1, last = -1;
        for (int row = 0; row < int(rows_.size()); ++row) {
            QString now = ExplorerFormat::statusOf(rows_[std::size_t(row)]);
            if (now == statuses_[std::size_t(row)]) continue;
            statuses_[std::size_t(row)] = std::move(now);
            if (first < 0) first = row;
            last = row;
        }
        // The status is taken to be the last column of headers(), so a column added after it would
        // break this update.
        const int column = int(headers().size()) - 1;
        // One signal spans the first to the last moved row: if rows 2 and 5 moved, 3 and 4 are
        // announced too.
        if (first >= 0) emit dataChanged(index(first, column), index(last, column));
        return;
    }
    bytes_ = std::move(bytes);
    beginResetModel();
    rows_.assign(activities.begin(), activities.end());
    statuses_.clear();
    // Runs parallel to rows_, one status per row, for the comparison above on the next call.
    for (const Activity &a : rows_) statuses_.push_back(ExplorerFormat::statusOf(a));
    endResetModel();
}

// A linear search. The pointer leads into rows_ and dangles once the rows are replaced, so callers
// must not keep it.
const Activity *RecentActivityTableModel::find(const QString &id) const {
    const std::string key = id.toStdString();
    for (const Activity &a : rows_)
        if (a.id() == key) return &a;
    return nullptr;
}

void RecentActivityTableModel::openRow(const QString &id) const {
    if (const Activity *a = find(id); a && actions_.open) actions_.open(*a);
}

QList<VeskTableHeaderCell> RecentActivityTableModel::headers() const {
    const auto right = Qt::AlignRight | Qt::AlignVCenter;
    return {{.name = QStringLiteral("Transaction"), .cutFirst = true},
            {QStringLiteral("Kind")},
            {QStringLiteral("Value"), right},
            {QStringLiteral("Fee"), right},
            {.name = QStringLiteral("Status"), .goesUnder = true}};
}

int RecentActivityTableModel::rowCount(const QModelIndex &parent) const {
    // A flat table: a valid parent has no children, as Qt's models expect.
    return parent.isValid() ? 0 : int(rows_.size());
}

QList<VeskTableCell> RecentActivityTableModel::cells(int row, bool) const {
    const Activity &a = rows_[std::size_t(row)];
    QList<VeskTableCell> cells;
    VeskTableCell id = VeskTableCell::ofText(ExplorerFormat::shorten(text(a.id())));
    // The cell shows a shortened id, so the full one is given separately for copying.
    id.copyValue = text(a.id());
    id.monospace = true;
    cells << id << VeskTableCell::ofText(ExplorerFormat::kindLabel(a.kind()))
          << VeskTableCell::ofText(ExplorerFormat::amount(a.value_sats()), Qt::AlignRight)
          << VeskTableCell::ofText(ExplorerFormat::amount(a.fee_sats()), Qt::AlignRight)
          << bmm_cells::dot(ExplorerFormat::statusOf(a),
                            a.confirmed() ? VeskStatusTone::success : VeskStatusTone::warning);
    return cells;
}

QString RecentActivityTableModel::rowId(int row) const { return text(rows_[std::size_t(row)].id()); }

QList<VeskMenuEntity *> RecentActivityTableModel::contextMenuItems(const QString &rowId) const {
    QList<VeskMenuEntity *> items;
    const Activity *a = find(rowId);
    if (!a) return items;
    // The menu's callbacks hold copies, because rows_ may be replaced while the menu is open and
    // the pointer from find would then dangle.
    const Activity activity = *a;
    const Actions actions = actions_;
    items << VeskMenuItem::text(QStringLiteral("Show Details"), [actions, activity] {
        if (actions.open) actions.open(activity);
    });
    if (activity.kind() == KIND_DEPOSIT) {
        const QString name = actions.parentExplorerName ? actions.parentExplorerName() : QString();
        items << VeskMenuItem::text(QStringLiteral("View on ") + name, [actions, id = rowId] {
            if (actions.viewOnParentChain) actions.viewOnParentChain(id);
        });
    }
    return items;
}

WithdrawalsTableModel::WithdrawalsTableModel(QObject *parent) : VeskTableModel(parent) {}

void WithdrawalsTableModel::setBundle(const WithdrawalBundle &bundle) {
    std::string bytes = bytesOf(bundle.withdrawals());
    // The limit is compared apart from the rows: it is printed in every row but is no part of
    // their bytes. If it went from 100 to 200 with equal rows, a cell would keep reading 40 / 100.
    if (bytes == bytes_ && maxWeight_ == bundle.max_weight() && !rows_.empty()) return;
    bytes_ = std::move(bytes);
    beginResetModel();
    maxWeight_ = bundle.max_weight();
    rows_.assign(bundle.withdrawals().begin(), bundle.withdrawals().end());
    endResetModel();
}

QList<VeskTableHeaderCell> WithdrawalsTableModel::headers() const {
    const auto right = Qt::AlignRight | Qt::AlignVCenter;
    return {{QStringLiteral("Amount"), right},
            {QStringLiteral("Mainchain fee"), right},
            {.name = QStringLiteral("Destination address"), .cutFirst = true},
            {QStringLiteral("Bundle weight"), right}};
}

int WithdrawalsTableModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : int(rows_.size());
}

QList<VeskTableCell> WithdrawalsTableModel::cells(int row, bool) const {
    const Withdrawal &w = rows_[std::size_t(row)];
    VeskTableCell address = VeskTableCell::ofText(text(w.main_address()));
    address.monospace = true;
    return {VeskTableCell::ofText(ExplorerFormat::amount(w.value_sats()), Qt::AlignRight),
            VeskTableCell::ofText(ExplorerFormat::amount(w.main_fee_sats()), Qt::AlignRight), address,
            VeskTableCell::ofText(QString::number(w.cumulative_weight()) + QStringLiteral(" / ") +
                                      QString::number(maxWeight_),
                                  Qt::AlignRight)};
}

QString WithdrawalsTableModel::rowId(int row) const {
    return text(rows_[std::size_t(row)].main_address()) + QLatin1Char(':') + QString::number(row);
}

QList<VeskMenuEntity *> WithdrawalsTableModel::contextMenuItems(const QString &rowId) const {
    // Cuts at the last colon, the one rowId added, so an address with colons of its own stays
    // whole: a:b:3 gives a:b.
    const QString address = rowId.left(rowId.lastIndexOf(QLatin1Char(':')));
    return {
        VeskMenuItem::text(QStringLiteral("Copy address"), [address] { VeskClipboard::instance().setText(address); })};
}
