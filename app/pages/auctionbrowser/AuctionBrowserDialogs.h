#pragma once

#include "core/rpcs/ridovuvi/DutchAuctionEntry.h"

#include <QPointer>

#include <qcoro/qcorotask.h>

class AuctionBrowserViewModel;
class QWidget;

// The auction browser's two dialogs. Both stay open on a refused input or a
// failure, so what was typed survives; each closes itself on success.
namespace auction_browser_dialogs {

// "Bid on Auction": the auction, its current price and amount, and the bid
// in the quote asset; "Place Bid" sends it.
QCoro::Task<void> bid(QWidget *context, QPointer<AuctionBrowserViewModel> model, DutchAuctionEntry auction);

// "Set Price Alert" / "Edit Price Alert": target, direction, and for an
// existing alert "Remove Alert".
QCoro::Task<void> priceAlert(QWidget *context, QPointer<AuctionBrowserViewModel> model, DutchAuctionEntry auction);

} // namespace auction_browser_dialogs
