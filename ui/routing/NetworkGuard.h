#pragma once

#include "core/classes/NetworkExtensions.h"
#include "ui/routing/RouteGuard.h"

#include <optional>

// Lets the home route through only on a network the sidechain runs on (Yssel,
// signet, regtest); otherwise it shows the network-switch page and decides on
// the network it finds once that page closes.
//
// Until the first configuration from the daemon is applied the provider holds
// its defaults (signet), which would let any setup through: the guard waits
// for that answer on the waiting page, asking again every 500 ms, and tells
// there why the daemon could not start when its start failed.
class NetworkGuard : public RouteGuard {
public:
    static constexpr int kRetryMs = 500;
    static inline const QString kWaitText = QStringLiteral("The Bitcoin configuration has not arrived yet.");

    static bool isAllowed(BitcoinNetwork network);
    // Why the daemon's last start failed ("craveld does not start: …", with its
    // path or its own words), if it did.
    static std::optional<QString> daemonStartFailure();

    QString name() const override { return QStringLiteral("NetworkGuard"); }
    QCoro::Task<void> onNavigation(std::shared_ptr<NavigationResolver> resolver, RootRouter &router) override;
};
