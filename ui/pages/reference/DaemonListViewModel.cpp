/*
 * Polls the orchestrator for its daemons and keeps them as rows. The constructor starts the loop,
 * which runs refresh() on each turn; new rows are published there, while failures come back
 * through the loop's finished signal.
 */
#include "ui/pages/reference/DaemonListViewModel.h"

#include "core/rpcs/clients/OrchestratorRPC.h"
#include "core/utils/Logger.h"
#include "core/utils/ServiceLocator.h"

#include <QPointer>

DaemonListViewModel::DaemonListViewModel(QObject *parent)
    : BaseViewModel(parent), rpc_(locator().get<OrchestratorRPC>()), log_(Logger::fromLocator()),
      poll_(new PollLoop([this] { return refresh(); }, {kPollMs, kCallLimitMs, QStringLiteral("Refresh failed: ")},
                         this)) {
    connect(poll_, &PollLoop::finished, this, [this] {
        // A new or cleared failure is news for the page; a repeated one is not.
        if (poll_->error() == shownError_) return;
        shownError_ = poll_->error();
        if (shownError_) log_->w(QStringLiteral("DaemonListViewModel: ") + *shownError_);
        notifyListeners();
    });
    poll_->start();
}

QCoro::Task<void> DaemonListViewModel::refresh() {
    QPointer<DaemonListViewModel> self(this);
    // The local copy keeps the client alive during the call even if the model is destroyed
    // meanwhile; self then turns null and the answer is dropped.
    const std::shared_ptr<OrchestratorRPC> rpc = rpc_;
    const orchestrator::v1::ListBinariesResponse answer = co_await rpc->listBinaries();
    if (!self) co_return;
    QList<Row> rows;
    for (const auto &b : answer.binaries())
        rows.append(
            {QString::fromStdString(b.name()), QString::fromStdString(b.display_name()), b.running(), b.port()});
    // Rows compare field by field and in order, so a changed port or a new order counts as a
    // change.
    if (rows == self->rows_) co_return;
    self->rows_ = std::move(rows);
    self->notifyListeners();
}

void DaemonListViewModel::dispose() {
    poll_->stop();
    BaseViewModel::dispose();
}
