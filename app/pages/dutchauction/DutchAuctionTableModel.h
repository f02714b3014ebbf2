#pragma once

#include "core/rpcs/ridovuvi/DutchAuctionEntry.h"
#include "ui/widgets/containers/VeskTableModel.h"

#include <functional>
#include <vector>

// The rows of the Dutch auction table, in the node's order (no sorting).
// Row ids are the auction ids; setRows keeps the model and tells the table
// only what changed, so the selection and the scroll position survive a poll.
class DutchAuctionTableModel : public VeskTableModel {
    Q_OBJECT
public:
    using OnAuction = std::function<void(const DutchAuctionEntry &auction)>;

    DutchAuctionTableModel(OnAuction showDetails, OnAuction placeBid, QObject *parent = nullptr);

    // The list it was last given again changes nothing.
    void setRows(DutchAuctionList rows);
    const std::vector<DutchAuctionEntry> &rows() const { return *rows_; }

    QList<VeskTableHeaderCell> headers() const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QList<VeskTableCell> cells(int row, bool selected) const override;
    QString rowId(int row) const override;
    bool hasContextMenu() const override { return true; }
    QList<VeskMenuEntity *> contextMenuItems(const QString &rowId) const override;

    // "<first 10>.." of an id, the whole of a shorter one.
    static QString shortId(const QString &id);
    // An identifier whole up to 34 characters, else its first 34 and "...".
    static QString shortAsset(const QString &asset);
    // The node's current price, or "N/A" when it gave none.
    static QString priceText(const DutchAuctionEntry &auction);

private:
    OnAuction showDetails_;
    OnAuction placeBid_;
    DutchAuctionList rows_ = std::make_shared<const std::vector<DutchAuctionEntry>>();
};
