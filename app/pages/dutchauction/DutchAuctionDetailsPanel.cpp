/*
 * Shows one auction in a side panel, filled once from the entry passed to the constructor. The
 * widgets are not updated afterwards, so a changed entry needs a new panel. Bidding and closing
 * are left to the two callbacks: the first goes to the button, the second to the base panel.
 */
#include "app/pages/dutchauction/DutchAuctionDetailsPanel.h"

#include "app/pages/assetparts/AuctionStatusLabel.h"
#include "app/pages/assetparts/PanelKeyValue.h"
#include "app/pages/dutchauction/DutchAuctionTableModel.h"
#include "ui/widgets/buttons/VeskButton.h"
#include "ui/widgets/components/VeskStatusPill.h"
#include "ui/widgets/containers/VeskDetailGroup.h"
#include "ui/widgets/core/VeskStackedDetail.h"

#include <QVBoxLayout>

DutchAuctionDetailsPanel::DutchAuctionDetailsPanel(const DutchAuctionEntry &auction, std::function<void()> onBid,
                                                   std::function<void()> onClose, QWidget *parent)
    : VeskSidePanel(QStringLiteral("Dutch Auction Details"), new QWidget, std::move(onClose), {}, parent),
      id_(auction.id) {
    setObjectName(QStringLiteral("dutch_auction_") + auction.id);
    // child() is the empty widget passed to the base constructor above; the content gets its
    // layout here, after the base exists.
    auto *col = new QVBoxLayout(child());
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    price_ = new PanelKeyValue(DutchAuctionTableModel::priceText(auction), QStringLiteral("Current Price"));
    col->addWidget(price_);
    col->addSpacing(12);
    auto *status = new VeskStatusPill(auction.status, auctionStatusTone(auction.status));
    status->setObjectName(QStringLiteral("dutchAuctionStatus"));
    col->addWidget(status, 0, Qt::AlignLeft);
    col->addSpacing(16);
    // The callback returns nothing, and VeskButton::sync adapts it to the button, which elsewhere
    // is given a handler that returns a task.
    bid_ = new VeskButton(QStringLiteral("Place Bid"), VeskButton::sync(std::move(onBid)));
    bid_->setObjectName(QStringLiteral("dutchAuctionBid"));
    col->addWidget(bid_, 0, Qt::AlignLeft);
    col->addSpacing(12);
    QList<QWidget *> lines;
    for (const auto &[label, value] : detailLines(auction)) lines << new VeskStackedDetail(label, value);
    auto *group = new VeskDetailGroup(lines, VeskDetailFill::sunken);
    group->setObjectName(QStringLiteral("dutchAuctionDetails"));
    col->addWidget(group);
    // The stretch takes the height left over, so the content stays together at the top of a tall
    // panel.
    col->addStretch(1);
}

// Returns nine lines, or ten when the node gave a current price. Without a price the last line is
// left out here, while the value at the top of the panel reads "N/A" through priceText().
QList<std::pair<QString, QString>> DutchAuctionDetailsPanel::detailLines(const DutchAuctionEntry &a) {
    QList<std::pair<QString, QString>> lines = {
        {QStringLiteral("ID"), a.id},
        {QStringLiteral("Base Asset"), a.baseAsset},
        {QStringLiteral("Quote Asset"), a.quoteAsset},
        {QStringLiteral("Base Amount"), QString::number(a.baseAmount)},
        {QStringLiteral("Initial Price"), QString::number(a.initialPrice)},
        {QStringLiteral("Final Price"), QString::number(a.finalPrice)},
        {QStringLiteral("Start Block"), QString::number(a.startBlock)},
        {QStringLiteral("Duration"), QString::number(a.duration)},
        {QStringLiteral("Status"), a.status},
    };
    if (a.currentPrice) lines.append({QStringLiteral("Current Price"), QString::number(*a.currentPrice)});
    return lines;
}
