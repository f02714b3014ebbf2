/*
 * Turns the sidechain node's peer list into rows and asks the node to connect to a new peer. A
 * refresh calls list_peers under a time limit, reads the objects in the answer through fromJson
 * and hands back a closure that stores them, so peers_ changes only when that closure runs.
 */
#include "ui/pages/debug/SidechainPeersViewModel.h"

#include "core/interfaces/SidechainRPC.h"
#include "core/utils/ServiceLocator.h"
#include "ui/pages/debug/DebugCalls.h"

namespace {
// A missing or null key falls through to the next one. A value that is not a string is shown as
// its JSON text: {"addr": 7} gives "7" as the address.
QString textOf(const nlohmann::ordered_json &object, const char *key, const char *other, const char *fallback) {
    for (const char *k : {key, other}) {
        const auto it = object.find(k);
        if (it == object.end() || it->is_null()) continue;
        return it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString::fromStdString(it->dump());
    }
    return QString::fromLatin1(fallback);
}
} // namespace

SidechainPeerInfo SidechainPeerInfo::fromJson(const nlohmann::ordered_json &object) {
    return {textOf(object, "address", "addr", "Unknown"), textOf(object, "status", "state", "Connected")};
}

SidechainPeersViewModel::SidechainPeersViewModel(QObject *parent)
    : AutoRefreshViewModel(kAutoRefreshMs, parent), rpc_(locator().get<SidechainRPC>()) {}

QCoro::Task<std::function<void()>> SidechainPeersViewModel::fetch() {
    // The frame's own reference keeps the client alive across the wait, since the lambda below
    // captures by reference.
    const std::shared_ptr<SidechainRPC> rpc = rpc_;
    const auto listPeers = [&] { return rpc->callRAW(QStringLiteral("list_peers"), std::nullopt); };
    const auto answer = co_await withTimeLimit(kDebugCallLimitMs, QStringLiteral("list_peers"), listPeers);
    QList<SidechainPeerInfo> peers;
    // No answer, or one that is not an array, gives an empty list; elements that are not objects
    // are skipped.
    if (answer && answer->is_array())
        for (const auto &element : *answer)
            if (element.is_object()) peers.append(SidechainPeerInfo::fromJson(element));
    co_return [this, peers = std::move(peers)] { peers_ = peers; };
}

QCoro::Task<void> SidechainPeersViewModel::connectPeer(QString address) {
    nlohmann::ordered_json params = nlohmann::ordered_json::array();
    params.push_back(address.toStdString());
    const std::shared_ptr<SidechainRPC> rpc = rpc_;
    const auto connect = [&] { return rpc->callRAW(QStringLiteral("connect_peer"), params); };
    co_await withTimeLimit(kDebugCallLimitMs, QStringLiteral("connect_peer"), connect);
}
