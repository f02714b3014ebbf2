#pragma once

#include "core/rpcs/ridovuvi/DutchAuctionEntry.h"
#include "ui/widgets/containers/VeskSidePanel.h"

#include <functional>

class AuctionBrowserViewModel;
class PanelKeyValue;
class ProgressBar;
class QHBoxLayout;
class VeskButton;
class VeskDetailLine;
class VeskTextView;

// The browser's side panel of one auction: the current price, the status,
// the duration with its progress, "Bid" (only while active) and the details.
// Keyed by the auction id; refresh() writes the latest values in place.
class AuctionPanel : public VeskSidePanel {
    Q_OBJECT
public:
    struct Parts;

    AuctionPanel(const DutchAuctionEntry &auction, AuctionBrowserViewModel &model, std::function<void()> onBid,
                 VeskRowMenuButton::ItemsBuilder menu, QWidget *parent = nullptr);

    const QString &auctionId() const { return id_; }
    void refresh(const DutchAuctionEntry &auction, const AuctionBrowserViewModel &model);

    PanelKeyValue *current() const;
    VeskButton *bidButton() const;
    ProgressBar *progress() const;
    QString statusText() const { return status_; }

private:
    AuctionPanel(const DutchAuctionEntry &auction, std::shared_ptr<Parts> parts, std::function<void()> onClose,
                 VeskRowMenuButton::ItemsBuilder menu, QWidget *parent);

    QString id_;
    QString status_;
    std::shared_ptr<Parts> parts_;
};
