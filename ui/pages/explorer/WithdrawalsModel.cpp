#include "ui/pages/explorer/WithdrawalsModel.h"

#include "core/rpcs/OrchestratorRPC.h"
#include "core/utils/Async.h"
#include "core/utils/Clock.h"
#include "core/utils/ServiceLocator.h"
#include "ui/pages/explorer/ExplorerCall.h"
#include "ui/pages/explorer/ExplorerModel.h"

#include <QPointer>

using namespace explorer::v1;

WithdrawalsModel::WithdrawalsModel(QObject *parent)
    : BaseViewModel(parent), rpc_(locator().get<OrchestratorRPC>()), chain_(ExplorerModel::chainKey()),
      pollTimer_(new Timer(this)) {
    detach(refresh(), QStringLiteral("WithdrawalsModel.refresh"));
    pollTimer_->setInterval(kPollMs);
    connect(pollTimer_, &Timer::timeout, this, [this] { detach(refresh(), QStringLiteral("WithdrawalsModel.refresh")); });
    pollTimer_->start();
}

QCoro::Task<void> WithdrawalsModel::refresh() {
    if (refreshing_ || isDisposed()) co_return;
    refreshing_ = true;
    QPointer<WithdrawalsModel> self(this);
    const auto call = [rpc = rpc_, chain = chain_] { return rpc->explorer.getWithdrawals(chain); };
    ExplorerOutcome<GetWithdrawalsResponse> outcome = co_await explorerOutcome(kCallLimitMs, call);
    if (!self) co_return;
    refreshing_ = false;
    if (outcome.failure) {
        error_ = outcome.failure;
        notifyListeners();
        co_return;
    }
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
    pollTimer_->stop();
    BaseViewModel::dispose();
}
