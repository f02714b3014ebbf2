/*
 * Polls the orchestrator for one chain's withdrawals and keeps the last good answer. A good answer
 * notifies listeners only if the data changed or an earlier error has to be cleared; a failure
 * stores its text, leaves state_ in place and notifies.
 */
#include "ui/pages/explorer/WithdrawalsModel.h"

#include "core/rpcs/clients/OrchestratorRPC.h"
#include "core/utils/ServiceLocator.h"
#include "ui/pages/explorer/ExplorerCall.h"
#include "ui/pages/explorer/ExplorerModel.h"
#include "ui/viewmodels/PollLoop.h"

#include <QPointer>

using namespace explorer::v1;

WithdrawalsModel::WithdrawalsModel(QObject *parent)
    : BaseViewModel(parent), rpc_(locator().get<OrchestratorRPC>()), chain_(ExplorerModel::chainKey()),
      poll_(new PollLoop([this] { return refresh(); }, {kPollMs, kCallLimitMs, QString()}, this)) {
    poll_->start();
}

QCoro::Task<void> WithdrawalsModel::refresh() {
    if (refreshing_ || isDisposed()) co_return;
    refreshing_ = true;
    QPointer<WithdrawalsModel> self(this);
    // Captured by value, so the client and chain stay valid if the model is destroyed during the
    // wait.
    const auto call = [rpc = rpc_, chain = chain_] { return rpc->explorer.getWithdrawals(chain); };
    ExplorerOutcome<GetWithdrawalsResponse> outcome = co_await explorerOutcome(kCallLimitMs, call);
    if (!self) co_return;
    refreshing_ = false;
    if (outcome.failure) {
        error_ = outcome.failure;
        notifyListeners();
        co_return;
    }
    // Taken before the answer is moved into state_. The !state_ test lets a first answer through
    // even if its key is empty, like the initial stateBytes_.
    std::string bytes = explorerChangeKey(*outcome.answer);
    if (!state_ || bytes != stateBytes_) {
        state_ = std::move(*outcome.answer);
        stateBytes_ = std::move(bytes);
        error_.reset();
        notifyListeners();
    } else if (error_) {
        error_.reset();
        notifyListeners();
    }
}

void WithdrawalsModel::dispose() {
    poll_->stop();
    BaseViewModel::dispose();
}
