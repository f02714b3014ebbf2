#pragma once

#include "core/rpcs/ridovuvi/DutchAuctionEntry.h"
#include "ui/widgets/containers/VeskSidePanel.h"

#include <functional>

class PanelKeyValue;
class VeskButton;

// The side panel of one auction as the node reported it when it was chosen:
// the current price, the status, "Place Bid" and every field.
class DutchAuctionDetailsPanel : public VeskSidePanel {
    Q_OBJECT
public:
    DutchAuctionDetailsPanel(const DutchAuctionEntry &auction, std::function<void()> onBid,
                             std::function<void()> onClose, QWidget *parent = nullptr);

    const QString &auctionId() const { return id_; }
    PanelKeyValue *price() const { return price_; }
    VeskButton *bidButton() const { return bid_; }

    // The label–value lines of the detail group, top to bottom.
    static QList<std::pair<QString, QString>> detailLines(const DutchAuctionEntry &auction);

private:
    QString id_;
    PanelKeyValue *price_ = nullptr;
    VeskButton *bid_ = nullptr;
};
