#pragma once

#include "core/rpcs/ridovuvi/DutchAuctionEntry.h"
#include "ui/widgets/containers/VeskTableModel.h"

#include <functional>
#include <vector>

// The browser's nine columns, the favourite star first. A row keeps its
// auction; its texts (status, names, amounts at the current height) are made
// only for the rows the table draws or measures, so a search over thousands
// of auctions stays within a frame. setRows keeps the model and tells the
// table only what changed.
class AuctionBrowserTableModel : public VeskTableModel {
    Q_OBJECT
public:
    struct Row {
        DutchAuctionEntry auction;
        bool favorite = false;
        bool operator==(const Row &) const = default;
    };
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

    // `height` is what the texts are judged at: a new one redraws every row.
    void setRows(std::vector<Row> rows, qint64 height);
    const std::vector<Row> &rows() const { return rows_; }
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
    std::vector<Row> rows_;
    qint64 height_ = 0;
};
