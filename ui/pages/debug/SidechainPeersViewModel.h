#pragma once

#include "ui/pages/debug/AutoRefreshViewModel.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>

class SidechainRPC;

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
class SidechainPeersViewModel : public AutoRefreshViewModel {
    Q_OBJECT
public:
    static constexpr int kAutoRefreshMs = 10'000;

    explicit SidechainPeersViewModel(QObject *parent = nullptr);

    const QList<SidechainPeerInfo> &peers() const { return peers_; }

    // Asks the node to connect; throws the node's failure.
    QCoro::Task<void> connectPeer(QString address);

private:
    QCoro::Task<std::function<void()>> fetch() override;

    const std::shared_ptr<SidechainRPC> rpc_;
    QList<SidechainPeerInfo> peers_;
};
