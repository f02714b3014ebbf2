#pragma once

#include "core/classes/ChangeTrackingMixin.h"
#include "core/config/BinaryTables.h"
#include "core/providers/chain/SyncInfo.h"
#include "ui/theme/VeskColor.h"

#include <QColor>
#include <QMetaObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class Binary;
class CraveldState;
class RPCConnection;
class SyncProvider;

// The product's own node as the bottom bar watches it.
struct ConnectionMonitor {
    std::shared_ptr<RPCConnection> rpc;
    QString name;
};

using OpenLogsAction = std::function<void(const QString &title, const QString &logPath, BinaryType type)>;

// The bottom bar's view of the whole stack: the orchestrator, Bitcoin Core,
// the enforcer and the product's node, the syncs and the downloads, folded
// into one status line, one colour and the loaders to show. Every value is
// read afresh; listeners hear only when a tracked value changed (besides the
// line, colour and sync infos also whether anything initializes and which
// loaders show, which the glow and the loaders depend on).
class BottomNavViewModel : public ChangeTrackingMixin {
    Q_OBJECT
public:
    static constexpr QRgb kGreen = kVeskHealthyGreen;
    static constexpr QRgb kOrange = 0xFFF7931E;
    static constexpr QRgb kRed = 0xFFFF0000;
    static inline const QString kAllConnected = QStringLiteral("All binaries connected");

    BottomNavViewModel(ConnectionMonitor connection, OpenLogsAction openLogs, QObject *parent = nullptr);
    ~BottomNavViewModel() override;

    const ConnectionMonitor &connection() const { return connection_; }
    const OpenLogsAction &openLogs() const { return openLogs_; }
    const std::shared_ptr<CraveldState> &craveld() const { return craveld_; }

    bool needsBackends() const;
    bool needsEnforcer() const;
    bool needsAdditionalSync() const;
    bool enforcerIsRemote() const { return !needsBackends(); }
    std::optional<SyncInfo> mainchainSyncInfo() const;
    std::optional<SyncInfo> enforcerSyncInfo() const;
    std::optional<SyncInfo> additionalSyncInfo() const;
    bool mainchainLoaderShows() const;
    bool enforcerLoaderShows() const;
    bool additionalLoaderShows() const;
    bool downloadingAny() const;
    bool initializingAny() const;
    bool allConnected() const;
    QColor connectionColor() const;
    QString connectionStatus() const;
    bool statusRepeatsLoaders() const;

    // Whether the own node's card waits for Bitcoin Core (its header sync).
    bool ownNodeWaitsForBitcoinCore() const;
    // The enforcer card's message while it waits, or nothing.
    std::optional<QString> enforcerWaitingMessage() const;

    std::shared_ptr<SyncProvider> syncProvider() const { return sync_; }
    std::shared_ptr<RPCConnection> bitcoinCore() const { return bitcoind_; }
    std::shared_ptr<RPCConnection> enforcer() const { return enforcer_; }

    void dispose() override;

private:
    struct SyncStatus {
        QString text;
        bool loaderShows = false;
    };
    void onChange();
    std::shared_ptr<Binary> ownBinary() const;
    int ownChainLayer() const;
    std::optional<QString> problemStatus() const;
    std::optional<QString> downloadStatus() const;
    std::optional<SyncStatus> syncStatus() const;
    QString connectionStatusRaw() const;
    static std::optional<QString> statusLineFor(const QString &name, const RPCConnection &connection);

    ConnectionMonitor connection_;
    OpenLogsAction openLogs_;
    std::shared_ptr<CraveldState> craveld_;
    std::shared_ptr<RPCConnection> bitcoind_;
    std::shared_ptr<RPCConnection> enforcer_;
    std::shared_ptr<SyncProvider> sync_;
    QList<QMetaObject::Connection> listeners_;
};

// "12 345 blocks" for an info whose block count is above 0, else nothing.
std::optional<QString> chainSourceBlocks(const std::optional<SyncInfo> &info);
