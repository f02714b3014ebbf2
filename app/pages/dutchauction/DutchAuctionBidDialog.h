#pragma once

#include "core/rpcs/ridovuvi/DutchAuctionEntry.h"

#include <QPointer>
#include <qcoro/qcorotask.h>

class DutchAuctionViewModel;
class QWidget;

// The "Place Bid" dialog of one auction: a whole bid above 0 closes it and
// sends the bid through the model; any other text keeps it open with
// "Please enter a valid bid amount" under the field and sends nothing.
// Completes when the dialog has closed (the bid runs on by itself).
QCoro::Task<void> showBidDialog(QWidget *context, DutchAuctionEntry auction, QPointer<DutchAuctionViewModel> model);
