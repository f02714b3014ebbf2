#pragma once

#include "core/rpcs/ridovuvi/DutchAuctionEntry.h"
#include "ui/widgets/containers/VeskTableModel.h"

#include <functional>
#include <vector>

// The browser's nine columns, the favourite star first. The page computes
// each row's texts once per render (status, names, amounts at the current
// height); setRows keeps the model and tells the table only what changed.
class AuctionBrowserTableModel : public VeskTableModel {
    Q_OBJECT
public:
    struct Row {
        QString id;
        bool favorite = false;
        QString status;
        QString shortId;
        QString baseName;
        QString quoteName;
        QString amount;
        QString priceRange;
        QString current;
        QString duration;
        std::optional<QString> durationNote;
        bool operator==(const Row &) const = default;
    };
    using MenuItems = std::function<QList<VeskMenuEntity *>(const QString &auctionId)>;

    explicit AuctionBrowserTableModel(MenuItems menuItems, QObject *parent = nullptr);

    void setRows(std::vector<Row> rows);
    const std::vector<Row> &rows() const { return rows_; }

    QList<VeskTableHeaderCell> headers() const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QList<VeskTableCell> cells(int row, bool selected) const override;
    QString rowId(int row) const override;
    bool hasContextMenu() const override { return true; }
    QList<VeskMenuEntity *> contextMenuItems(const QString &rowId) const override;

private:
    MenuItems menuItems_;
    std::vector<Row> rows_;
};
