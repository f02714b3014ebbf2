#pragma once

#include "core/classes/BaseViewModel.h"
#include "explorer/v1/explorer.pb.h"
#include "ui/pages/chainexplorer/ExplorerCall.h"

#include <QString>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

class OrchestratorRPC;
class PollLoop;

// The withdrawal bundle this chain proposes to the parent chain, polled every
// 3 s for as long as the model exists (the "Withdrawals" segment is shown),
// whichever home tab is active. Listeners hear only of a changed answer, a
// failure and a cleared failure.
class WithdrawalsModel : public BaseViewModel {
    Q_OBJECT
public:
    static constexpr int kPollMs = 3000;
    static constexpr int kCallLimitMs = 10000;

    explicit WithdrawalsModel(QObject *parent = nullptr);

    const std::optional<explorer::v1::GetWithdrawalsResponse> &state() const { return state_.value; }
    const std::optional<QString> &error() const { return error_; }
    bool refreshing() const { return state_.refreshing; }

    // One request at a time; a tick while one is out is dropped. Never fails.
    QCoro::Task<void> refresh();
    void dispose() override;

private:
    const std::shared_ptr<OrchestratorRPC> rpc_;
    const QString chain_;
    PolledAnswer<explorer::v1::GetWithdrawalsResponse> state_;
    std::optional<QString> error_;
    // Calls refresh(), which takes its own answers and failures in.
    PollLoop *poll_;
};
