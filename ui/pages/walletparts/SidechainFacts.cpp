/*
 * Asks a sidechain client for its name and its fee estimate; a failed name lookup gives a fixed
 * word, while a failed estimate is not caught here.
 */
#include "ui/pages/walletparts/SidechainFacts.h"

#include "core/classes/ChangeNotifier.h"
#include "core/interfaces/SidechainRPC.h"
#include "core/rpcs/transport/TaskTimeLimit.h"

#include <QPointer>

QString sidechainNameOf(const SidechainRPC &rpc) {
    try {
        return rpc.chain()->name();
    } catch (const std::exception &) {
        return QStringLiteral("Sidechain");
    }
}

QCoro::Task<double> estimateSidechainFeeOf(std::shared_ptr<SidechainRPC> rpc, int limitMs) {
    const auto estimate = [rpc] { return rpc->sideEstimateFee(); };
    co_return co_await withTimeLimit(limitMs, QStringLiteral("sideEstimateFee"), estimate);
}

QCoro::Task<void> holdSidechainFeeOf(ChangeNotifier *model, std::optional<double> *fee,
                                     std::shared_ptr<SidechainRPC> rpc, int limitMs) {
    // The model may be destroyed during the wait, and fee points into it, so the pointer is tested
    // before either is touched.
    QPointer<ChangeNotifier> self(model);
    const double estimate = co_await estimateSidechainFeeOf(std::move(rpc), limitMs);
    if (!self) co_return;
    *fee = estimate;
    self->notifyListeners();
}
