#pragma once

#include "core/interfaces/BackendStateSource.h"
#include "core/rpcs/streams/StreamOrPoll.h"
#include "core/rpcs/transport/TaskTimeLimit.h"
#include "orchestrator/v1/orchestrator.pb.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class BinaryListEditor;
class Logger;
class RPCConnection;

// Mirrors the orchestrator's status row of every managed daemon: the
// connection fields of each row go into that daemon's registered client, the
// file facts into its descriptor in the binary provider's list. Pushed by
// WatchBinaries while that stream is healthy, else ListBinaries every second;
// five failed polls in a row mark the clients that looked alive as
// "orchestrator not reachable" until the next list arrives. One per process.
class BackendStateProvider : public BackendStateSource {
    Q_OBJECT
public:
    using Row = orchestrator::v1::BinaryStatusMsg;
    using Rows = google::protobuf::RepeatedPtrField<Row>;

    static constexpr int kPollIntervalMs = 1000;
    static constexpr int kFailedPollsBeforeUnreachable = 5;
    static constexpr int kListLimitMs = kDefaultCallLimitMs;
    static inline const QString kUnreachableText = QStringLiteral("orchestrator not reachable");

    // The clients and the binary list are looked up here, once.
    explicit BackendStateProvider(std::shared_ptr<OrchestratorRPC> orchestrator, QObject *parent = nullptr);
    ~BackendStateProvider() override;

    // Not in test mode: (re)starts the stream with its polling fallback.
    void startWatching() override;
    void applyWatchFrame(const orchestrator::v1::WatchBinariesResponse &frame);

    bool orchestratorReachable() const { return orchestratorReachable_; }
    bool hasStatuses() const { return hasStatuses_; }
    bool hasStatus() const override { return hasStatuses_; }
    bool isReachable() const override { return orchestratorReachable_; }
    // The last row of a daemon name, or nothing.
    std::optional<Row> statusOf(const QString &name) const;
    bool isWatching() const { return watch_ != nullptr; }

    void dispose() override;

    // How the boot creates this provider when it has none yet.
    static BackendStateFactory factory();

    // A UTC time at that many seconds since the epoch; nothing for 0, a
    // negative count or one past the year 9999.
    static std::optional<QDateTime> timeOrNull(qint64 seconds);

private:
    using Watch = StreamOrPoll<orchestrator::v1::WatchBinariesResponse, orchestrator::v1::ListBinariesResponse>;

    void onStatuses(const Rows &rows);
    void onPollError(const std::exception_ptr &error);
    void apply(const Rows &rows, bool changed);
    RPCConnection *syncConnectionState(const Row &row);
    void syncBinaryPath(const Row &row);
    void markAllDisconnected();
    RPCConnection *clientFor(const QString &name) const;
    void dropWatch();

    std::shared_ptr<OrchestratorRPC> orchestrator_;
    std::shared_ptr<Logger> log_;
    std::shared_ptr<BinaryListEditor> binaries_;
    // Registered clients by daemon name, resolved at construction.
    std::map<QString, std::shared_ptr<RPCConnection>> clients_;
    // Last row per daemon name, in first-seen order.
    std::vector<std::pair<QString, Row>> statuses_;
    bool orchestratorReachable_ = true;
    bool hasStatuses_ = false;
    int failedPolls_ = 0;
    Watch *watch_ = nullptr;
};
