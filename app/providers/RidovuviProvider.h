#pragma once

#include "core/classes/ChangeNotifier.h"
#include "core/rpcs/ridovuvi/DutchAuctionEntry.h"
#include "core/rpcs/ridovuvi/VelmoraEntry.h"
#include "core/rpcs/transport/TaskTimeLimit.h"
#include "core/settings/HashNameMappingSetting.h"

#include <QMap>
#include <QMetaObject>
#include <QPromise>
#include <QSet>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

class ClientSettings;
class DorvaneClientSettings;
class Logger;
class RidovuviRPC;
class SyncProvider;
class Timer;

// Everything the asset pages show of the Ridovuvi chain: the registry, the
// Dutch auctions, which assets the wallet owns and how many units of each it
// holds, and the hash → name map shared with the sibling wallet. Asks the node
// every 500 ms until the registry and the wallet's UTXOs have answered once,
// then every 10 s; also on every new block and every change of the node
// client. Outside test mode only: in test mode no timer runs.
class RidovuviProvider : public ChangeNotifier {
    Q_OBJECT
public:
    static constexpr int kRetryIntervalMs = 500;
    static constexpr int kPollIntervalMs = 10'000;
    static constexpr int kCallLimitMs = kDefaultCallLimitMs;

    // What the pages read; also what one fetch produces.
    struct Snapshot {
        // Shared, never null: a page works on it on a pool thread while a
        // poll puts a new registry in its place.
        VelmoraList entries = std::make_shared<const std::vector<VelmoraEntry>>();
        // Shared and never null as the registry; a list the node answered
        // again unchanged is the very one held.
        DutchAuctionList auctions = std::make_shared<const std::vector<DutchAuctionEntry>>();
        HashNameMappingSetting hashNameMapping;
        QSet<QString> ownedHashes;
        QMap<QString, qint64> balances;
        bool initialized = false;
        bool isLoadingAuctions = true;
    };
    // One fetch's results; a part that failed is nothing.
    struct Fetched {
        // The list held itself when the registry answered as before.
        VelmoraList entries;
        DutchAuctionList auctions;
        std::optional<HashNameMappingSetting> hashNameMapping;
        QSet<QString> ownedHashes;
        QMap<QString, qint64> balances;
        bool initialized = false;
    };

    RidovuviProvider();
    ~RidovuviProvider() override;

    const std::vector<VelmoraEntry> &entries() const { return *state_.entries; }
    // The registry held now, for work off the main thread; a new registry
    // replaces it and never changes it.
    std::shared_ptr<const std::vector<VelmoraEntry>> sharedEntries() const { return state_.entries; }
    const std::vector<DutchAuctionEntry> &auctions() const { return *state_.auctions; }
    // The auctions held now, for work off the main thread, and to tell a new
    // list from the one a reader last saw by its address.
    const DutchAuctionList &sharedAuctions() const { return state_.auctions; }
    bool initialized() const { return state_.initialized; }
    bool isLoadingAuctions() const { return state_.isLoadingAuctions; }
    // Why the last fetch could not read the auction list; none when it could.
    // Set without a notification: a page that asked for the fetch says it.
    const std::optional<QString> &auctionsError() const { return auctionsError_; }
    const HashNameMappingSetting &hashNameMapping() const { return state_.hashNameMapping; }
    const QSet<QString> &ownedHashes() const { return state_.ownedHashes; }
    const QMap<QString, qint64> &balances() const { return state_.balances; }
    bool isPolling() const { return polling_; }
    // Goes up whenever anything above changes, so readers can keep what they
    // derive from it until then.
    quint64 generation() const { return generation_; }
    bool isFetching() const { return isFetching_; }

    // One refresh: UTXOs, registry, auctions, each on its own time limit.
    // Notifies only when something changed. Never throws. A call while one
    // runs asks for one more round after it, shared by every such call, and
    // returns once that round ends.
    QCoro::Task<void> fetch();
    // Records name (as given) under its hash in the sibling's map, and as
    // owned when isMine; then fetches. Store failures reach the caller.
    QCoro::Task<void> saveHashNameMapping(QString name, bool isMine = false);
    // A name found by searching for it: saved once, without waiting; while a
    // save of that hash is pending further calls do nothing. A failed save is
    // logged.
    void learnName(const QString &name);
    bool isLearning(const QString &hash) const { return learning_.contains(hash); }
    // Moves owned hashes out of the legacy map once; never throws.
    QCoro::Task<void> migrateOwnedHashes();
    void retryTick();
    void dispose() override;

    // Whether a fetch's results differ from what is held.
    static bool dataHasChanged(const Snapshot &held, const Fetched &fetched);

private:
    void startRetryTimer();
    void startPollTimer();
    void stopTimer();
    QCoro::Task<void> start();
    QCoro::Task<void> fetchOnce();
    QCoro::Task<void> learn(QString name, QString hash);

    const std::shared_ptr<RidovuviRPC> rpc_;
    const std::shared_ptr<ClientSettings> appSettings_;
    const std::shared_ptr<DorvaneClientSettings> siblingSettings_;
    const std::shared_ptr<SyncProvider> sync_;
    const std::shared_ptr<Logger> log_;

    Snapshot state_;
    // In the order they were first recorded, for the stored list.
    QStringList persistedOwnedHashes_;
    QSet<QString> utxoOwnedHashes_;
    bool utxosLoaded_ = false;
    bool isFetching_ = false;
    // Asked for while a round runs; finished as the next round ends.
    std::unique_ptr<QPromise<void>> nextRound_;
    bool polling_ = false;
    std::optional<QString> auctionsError_;
    quint64 generation_ = 0;
    Timer *timer_ = nullptr;
    QMetaObject::Connection clientListener_;
    QMetaObject::Connection newBlockListener_;
    QSet<QString> learning_;
};

// The hashes whose record in a legacy hash → {"name", "isMine"} map says
// "isMine": true, in map order. No text, bad JSON, a top level that is no
// object or any value that is no object give none at all.
QStringList ownedFromLegacyMapping(const std::optional<QString> &text);
