#pragma once

#include "bmm/v1/bmm.pb.h"

#include <QString>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class QWidget;

// The BMM page's two dialogs. Each holds a copy of what it shows and does not
// change while open.
namespace bmm_dialogs {

inline const QString kManualBidTitle = QStringLiteral("Manual bid");

// One bid for the next block: prefilled with the min bid `minSats`; "Place
// bid" closes it with the typed amount only when it is a whole number of sats
// of at least the min bid, otherwise the dialog stays open with an error line.
// None when dismissed.
QCoro::Task<std::optional<qint64>> manualBid(QWidget *context, qint64 minSats, qint64 worthSats);

// Every bid seen for a past round, highest first; a double tap opens a bid's transaction.
QCoro::Task<void> allBids(QWidget *context, bmm::v1::Round round, bool isLight,
                          std::function<void(const QString &rowId)> openTx);

} // namespace bmm_dialogs
