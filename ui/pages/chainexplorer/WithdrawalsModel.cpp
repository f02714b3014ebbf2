/*
 * Polls the withdrawal bundle through the orchestrator client from construction until dispose(),
 * and notifies listeners when a poll brought a change.
 */
#include "ui/pages/chainexplorer/WithdrawalsModel.h"

#include "core/rpcs/clients/OrchestratorRPC.h"
#include "core/utils/ServiceLocator.h"
#include "ui/pages/chainexplorer/ExplorerModel.h"
#include "ui/viewmodels/PollLoop.h"

#include <QPointer>

using namespace explorer::v1;

WithdrawalsModel::WithdrawalsModel(QObject *parent)
    : BaseViewModel(parent), rpc_(locator().get<OrchestratorRPC>()), chain_(ExplorerModel::chainKey()),
      poll_(new PollLoop([this] { return refresh(); }, {kPollMs, kCallLimitMs, QString()}, this)) {
    poll_->start();
}

QCoro::Task<void> WithdrawalsModel::refresh() {
    if (isDisposed()) co_return;
    // The model may be destroyed while the call is out: self tells so after co_await, and the
    // lambda owns its copies of rpc_ and chain_.
    QPointer<WithdrawalsModel> self(this);
    const auto call = [rpc = rpc_, chain = chain_] { return rpc->explorer.getWithdrawals(chain); };
    const std::optional<PolledChange> change = co_await refreshPolled(this, state_, error_, kCallLimitMs, call);
    if (self && change && *change != PolledChange::none) notifyListeners();
}

void WithdrawalsModel::dispose() {
    poll_->stop();
    BaseViewModel::dispose();
}
