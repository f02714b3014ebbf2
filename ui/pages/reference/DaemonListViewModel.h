#pragma once

#include "core/classes/BaseViewModel.h"
#include "ui/viewmodels/PollLoop.h"

#include <QList>
#include <memory>
#include <optional>

class OrchestratorRPC;
class Logger;

// The state of the reference page: the daemons the orchestrator lists, polled
// every 5 s. It shows the shape every page's view model takes (see "Pages" in
// docs/architecture.md): what it needs is resolved from the locator once, here,
// into typed members; the poll is a PollLoop; it notifies only when what the
// page shows changed; dispose() stops the poll before the base dispose.
class DaemonListViewModel : public BaseViewModel {
    Q_OBJECT
public:
    struct Row {
        QString name;
        QString displayName;
        bool running = false;
        int port = 0;
        bool operator==(const Row &) const = default;
    };

    static constexpr int kPollMs = 5000;
    static constexpr int kCallLimitMs = 10000;

    explicit DaemonListViewModel(QObject *parent = nullptr);

    const QList<Row> &rows() const { return rows_; }
    // The last refresh failure in words, none once a refresh succeeded.
    const std::optional<QString> &error() const { return poll_->error(); }
    PollLoop *poll() const { return poll_; }

    void dispose() override;

private:
    QCoro::Task<void> refresh();

    // Required: the lookup throws when the set-up did not register it.
    const std::shared_ptr<OrchestratorRPC> rpc_;
    // The window's logger, a silent one when none is registered.
    const std::shared_ptr<Logger> log_;
    PollLoop *poll_;
    QList<Row> rows_;
    std::optional<QString> shownError_;
};
