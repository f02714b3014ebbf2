#pragma once

#include "core/rpcs/ridovuvi/DutchAuctionEntry.h"
#include "ui/widgets/containers/VeskTableModel.h"

#include <functional>
#include <memory>
#include <vector>

// The browser's nine columns, the favourite star first. The rows are
// positions in the whole auction list, which the model shares with the view
// model; their texts (status, names, amounts at the current height) are made
// only for the rows the table draws or measures, so a search over thousands
// of auctions stays within a frame. setRows tells the table only what
// changed.
class AuctionBrowserTableModel : public VeskTableModel {
    Q_OBJECT
public:
    using Auctions = std::shared_ptr<const std::vector<DutchAuctionEntry>>;
    // What a row shows.
    struct Texts {
        QString status;
        QString shortId;
        QString baseName;
        QString quoteName;
        QString amount;
        QString priceRange;
        QString current;
        QString duration;
        std::optional<QString> durationNote;
    };
    using MakeTexts = std::function<Texts(const DutchAuctionEntry &auction)>;
    using MenuItems = std::function<QList<VeskMenuEntity *>(const QString &auctionId)>;

    AuctionBrowserTableModel(MakeTexts makeTexts, MenuItems menuItems, QObject *parent = nullptr);

    // The auctions at `order` in `auctions`, each with whether its base asset
    // is a favourite. `height` is what the texts are judged at: a new one
    // redraws every row.
    void setRows(Auctions auctions, std::vector<int> order, std::vector<bool> favorites, qint64 height);
    const Auctions &auctions() const { return auctions_; }
    const DutchAuctionEntry &auctionAt(int row) const { return (*auctions_)[size_t(order_[size_t(row)])]; }
    Texts textsOf(int row) const;

    QList<VeskTableHeaderCell> headers() const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QList<VeskTableCell> cells(int row, bool selected) const override;
    QString rowId(int row) const override;
    bool hasContextMenu() const override { return true; }
    QList<VeskMenuEntity *> contextMenuItems(const QString &rowId) const override;

private:
    MakeTexts makeTexts_;
    MenuItems menuItems_;
    Auctions auctions_;
    std::vector<int> order_;
    std::vector<bool> favorites_;
    qint64 height_ = 0;
};
