#pragma once

#include "core/classes/BaseViewModel.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>

class SidechainRPC;
class Timer;

// One peer as the node reports it.
struct SidechainPeerInfo {
    QString address;
    QString status;
    bool operator==(const SidechainPeerInfo &) const = default;

    // "address", else "addr", else "Unknown"; "status", else "state", else "Connected".
    static SidechainPeerInfo fromJson(const nlohmann::ordered_json &object);
};

// The Peers tab's state: the node's peers, loaded when the tab opens, on
// Refresh and every 10 s while auto-refresh is on, and connecting a new one.
class SidechainPeersViewModel : public BaseViewModel {
    Q_OBJECT
public:
    static constexpr int kAutoRefreshMs = 10'000;

    explicit SidechainPeersViewModel(QObject *parent = nullptr);

    bool loading() const { return loading_; }
    const std::optional<QString> &error() const { return error_; }
    const QList<SidechainPeerInfo> &peers() const { return peers_; }
    bool autoRefresh() const { return autoRefresh_; }

    void load();
    void setAutoRefresh(bool on);
    // Asks the node to connect; throws the node's failure.
    QCoro::Task<void> connectPeer(QString address);
    void dispose() override;

private:
    QCoro::Task<void> loadPeers(quint64 generation);

    const std::shared_ptr<SidechainRPC> rpc_;
    Timer *timer_;
    quint64 generation_ = 0;
    bool loading_ = true;
    bool autoRefresh_ = false;
    std::optional<QString> error_;
    QList<SidechainPeerInfo> peers_;
};
