#include "app/providers/RidovuviProvider.h"

#include "app/settings/OwnedRidovuviSetting.h"
#include "core/interfaces/RidovuviRPC.h"
#include "core/providers/chain/SyncProvider.h"
#include "core/rpcs/ridovuvi/RidovuviPayloads.h"
#include "core/rpcs/transport/ErrorClassification.h"
#include "core/settings/DorvaneClientSettings.h"
#include "core/utils/Async.h"
#include "core/utils/Clock.h"
#include "core/utils/Environment.h"
#include "core/utils/Hashing.h"
#include "core/utils/JsonText.h"
#include "core/utils/Logger.h"
#include "core/utils/ServiceLocator.h"
#include "core/utils/StoreText.h"

#include <QPointer>
#include <qcoro/qcorofuture.h>

using nlohmann::ordered_json;

namespace {

const QString kOwnedKey = QStringLiteral("owned_velmora_hashes");
const QString kMappingKey = QStringLiteral("hash_name_mappings");

QSet<QString> setOf(const QStringList &list) { return QSet<QString>(list.begin(), list.end()); }

} // namespace

QStringList ownedFromLegacyMapping(const std::optional<QString> &text) {
    if (!text) return {};
    const std::optional<ordered_json> map = JsonText::tryParse(text->toStdString(), StoreText::kMaxBytes);
    if (!map || !map->is_object()) return {};
    QStringList owned;
    for (const auto &[hash, record] : map->items()) {
        if (!record.is_object()) return {};
        const auto mine = record.find("isMine");
        if (mine != record.end() && mine->is_boolean() && mine->get<bool>()) owned << QString::fromStdString(hash);
    }
    return owned;
}

RidovuviProvider::RidovuviProvider()
    : rpc_(locator().get<RidovuviRPC>()), appSettings_(locator().get<ClientSettings>()),
      siblingSettings_(locator().get<DorvaneClientSettings>()), sync_(locator().maybeGet<SyncProvider>()),
      log_(Logger::fromLocator()) {
    clientListener_ = connect(rpc_.get(), &ChangeNotifier::changed, this, [this] { detach(fetch()); });
    if (sync_) newBlockListener_ = sync_->onNewBlock(this, [this](int) { detach(fetch()); });
    detach(start());
    startRetryTimer();
}

RidovuviProvider::~RidovuviProvider() = default;

QCoro::Task<void> RidovuviProvider::start() {
    QPointer<RidovuviProvider> self(this);
    // Triggers during the migration wait as during a fetch, for the start's
    // own fetch, which follows at once.
    isFetching_ = true;
    co_await migrateOwnedHashes();
    if (!self) co_return;
    self->isFetching_ = false;
    co_await self->fetch();
}

void RidovuviProvider::startRetryTimer() {
    if (Environment::isInTest()) return;
    stopTimer();
    timer_ = new Timer(this);
    timer_->setInterval(kRetryIntervalMs);
    connect(timer_, &Timer::timeout, this, &RidovuviProvider::retryTick);
    timer_->start();
}

void RidovuviProvider::retryTick() {
    if (state_.initialized && utxosLoaded_) {
        startPollTimer();
        return;
    }
    detach(fetch());
}

void RidovuviProvider::startPollTimer() {
    stopTimer();
    polling_ = true;
    timer_ = new Timer(this);
    timer_->setInterval(kPollIntervalMs);
    connect(timer_, &Timer::timeout, this, [this] { detach(fetch()); });
    timer_->start();
}

void RidovuviProvider::stopTimer() {
    if (!timer_) return;
    timer_->stop();
    timer_->deleteLater();
    timer_ = nullptr;
}

bool RidovuviProvider::dataHasChanged(const Snapshot &held, const Fetched &fetched) {
    if (fetched.initialized != held.initialized) return true;
    if (fetched.ownedHashes != held.ownedHashes) return true;
    if (fetched.balances != held.balances) return true;
    if (fetched.entries && fetched.entries != held.entries && *fetched.entries != *held.entries) return true;
    // The first auction list, even an empty one, ends the auctions' loading state.
    if (fetched.auctions &&
        (held.isLoadingAuctions || (fetched.auctions != held.auctions && *fetched.auctions != *held.auctions)))
        return true;
    if (fetched.hashNameMapping && !held.hashNameMapping.value().sameMappings(fetched.hashNameMapping->value()))
        return true;
    return false;
}

QCoro::Task<void> RidovuviProvider::fetch() {
    if (isDisposed()) co_return;
    if (isFetching_) {
        // The running round may have read a part before what the caller asks
        // about changed: one more round follows it, and every caller asking
        // meanwhile returns once that round has read everything.
        if (!nextRound_) {
            nextRound_ = std::make_unique<QPromise<void>>();
            nextRound_->start();
        }
        co_await nextRound_->future();
        co_return;
    }
    isFetching_ = true;
    QPointer<RidovuviProvider> self(this);
    // Callers that asked before this round began (during the start's
    // migration) are served by it.
    const std::unique_ptr<QPromise<void>> served = std::move(nextRound_);
    co_await fetchOnce();
    if (served) served->finish();
    while (self && self->nextRound_ && !self->isDisposed()) {
        const std::unique_ptr<QPromise<void>> round = std::move(self->nextRound_);
        co_await self->fetchOnce();
        round->finish();
    }
    if (self) self->isFetching_ = false;
}

namespace {

// What the wallet's UTXOs give: units per asset, and every asset it holds an
// output of.
struct HeldAssets {
    QMap<QString, qint64> balances;
    QSet<QString> hashes;
};

// The node's three answers of a fetch are asked for at once, each guarded on
// its own: a failure is none (or its message), neither logged nor shown (the
// next poll asks again). Free of the provider, which may be gone before they
// end.
QCoro::Task<std::optional<HeldAssets>> heldAssets(std::shared_ptr<RidovuviRPC> rpc) {
    try {
        const auto listUtxos = [rpc] { return rpc->listUTXOs(); };
        const SidechainUTXOList utxos =
            co_await withTimeLimit(RidovuviProvider::kCallLimitMs, QStringLiteral("GetWalletUtxos"), listUtxos);
        HeldAssets held;
        for (const auto &[hash, amount] : RidovuviPayloads::velmoraAmounts(utxos)) {
            held.balances.insert(hash, amount);
            held.hashes.insert(hash);
        }
        held.hashes.unite(RidovuviPayloads::controlledRidovuvi(utxos));
        co_return held;
    } catch (...) {
        co_return std::nullopt;
    }
}

struct NamedRegistry {
    std::optional<HashNameMappingSetting> mapping;
    VelmoraList entries;
};

// The name map is read once, just before the registry is listed and named
// from it, so that a name saved meanwhile is shown.
QCoro::Task<NamedRegistry> namedRegistry(std::shared_ptr<RidovuviRPC> rpc,
                                         std::shared_ptr<DorvaneClientSettings> sibling) {
    NamedRegistry out;
    try {
        out.mapping = co_await sibling->getValue(HashNameMappingSetting());
    } catch (...) {}
    try {
        std::optional<QHash<QString, QString>> names;
        if (out.mapping) names = out.mapping->value().names();
        const auto listRegistry = [rpc, names] { return rpc->listRidovuviNamed(names); };
        out.entries =
            co_await withTimeLimit(RidovuviProvider::kCallLimitMs, QStringLiteral("ListRidovuvi"), listRegistry);
    } catch (...) {}
    co_return out;
}

struct ListedAuctions {
    DutchAuctionList auctions;
    std::optional<QString> failure;
};

QCoro::Task<ListedAuctions> listedAuctions(std::shared_ptr<RidovuviRPC> rpc) {
    ListedAuctions out;
    try {
        const auto listAuctions = [rpc] { return rpc->dutchAuctions(); };
        out.auctions =
            co_await withTimeLimit(RidovuviProvider::kCallLimitMs, QStringLiteral("DutchAuctions"), listAuctions);
    } catch (...) {
        out.failure = extractConnectException(std::current_exception());
    }
    co_return out;
}

} // namespace

// The three calls go out together, so a fetch takes as long as its slowest
// answer, not their sum: the asset pages opened while the first one runs
// show their rows that much sooner. What is stored, and when, is as if they
// had been asked in turn.
QCoro::Task<void> RidovuviProvider::fetchOnce() {
    QPointer<RidovuviProvider> self(this);
    const auto app = appSettings_;

    Fetched next;
    next.initialized = state_.initialized;
    next.balances = state_.balances;

    // Tasks start at once and run to their end even when dropped unawaited.
    QCoro::Task<std::optional<HeldAssets>> utxosAsked = heldAssets(rpc_);
    QCoro::Task<NamedRegistry> registryAsked = namedRegistry(rpc_, siblingSettings_);
    QCoro::Task<ListedAuctions> auctionsAsked = listedAuctions(rpc_);

    try {
        const OwnedRidovuviSetting owned = co_await app->getValue(OwnedRidovuviSetting());
        const QStringList hashes = owned.hashes();
        if (!self) co_return;
        self->persistedOwnedHashes_ = hashes;
        self->persistedOwnedHashes_.removeDuplicates();
    } catch (...) {}
    if (!self) co_return;

    std::optional<HeldAssets> held = co_await std::move(utxosAsked);
    if (!self) co_return;
    if (held) {
        next.balances = std::move(held->balances);
        self->utxoOwnedHashes_ = std::move(held->hashes);
        self->utxosLoaded_ = true;
    }
    next.ownedHashes = setOf(self->persistedOwnedHashes_).unite(self->utxoOwnedHashes_);

    NamedRegistry registry = co_await std::move(registryAsked);
    if (!self) co_return;
    next.hashNameMapping = std::move(registry.mapping);
    if (registry.entries) {
        next.entries = std::move(registry.entries);
        next.initialized = true;
    }

    ListedAuctions listed = co_await std::move(auctionsAsked);
    if (!self) co_return;
    next.auctions = std::move(listed.auctions);
    self->auctionsError_ = std::move(listed.failure);

    if (!dataHasChanged(self->state_, next)) co_return;
    Snapshot &state = self->state_;
    if (next.hashNameMapping) state.hashNameMapping = std::move(*next.hashNameMapping);
    state.ownedHashes = std::move(next.ownedHashes);
    state.balances = std::move(next.balances);
    if (next.entries) {
        state.entries = std::move(next.entries);
        state.initialized = next.initialized;
    }
    if (next.auctions) {
        state.auctions = std::move(next.auctions);
        state.isLoadingAuctions = false;
    }
    ++self->generation_;
    self->notifyListeners();
}

QCoro::Task<void> RidovuviProvider::saveHashNameMapping(QString name, bool isMine) {
    QPointer<RidovuviProvider> self(this);
    const auto app = appSettings_;
    const auto sibling = siblingSettings_;
    const QString hash = blake3Hex(name.toUtf8());
    const auto record = [hash, name](HashNameMap map) {
        map.set(hash, HashMapping{name});
        return map;
    };
    const HashNameMappingSetting merged = co_await sibling->mergeValue(HashNameMappingSetting(), record);
    if (!self) co_return;
    self->state_.hashNameMapping = merged;
    ++self->generation_;
    if (isMine) {
        if (!self->persistedOwnedHashes_.contains(hash)) self->persistedOwnedHashes_ << hash;
        self->state_.ownedHashes.insert(hash);
        ++self->generation_;
        const OwnedRidovuviSetting owned = OwnedRidovuviSetting::of(self->persistedOwnedHashes_);
        co_await app->setValue(owned);
        if (!self) co_return;
    }
    self->notifyListeners();
    co_await self->fetch();
}

void RidovuviProvider::learnName(const QString &name) {
    const QString hash = blake3Hex(name.toUtf8());
    if (learning_.contains(hash) || isDisposed()) return;
    learning_.insert(hash);
    detach(learn(name, hash));
}

QCoro::Task<void> RidovuviProvider::learn(QString name, QString hash) {
    QPointer<RidovuviProvider> self(this);
    const auto log = log_;
    try {
        co_await saveHashNameMapping(name);
    } catch (...) {
        log->w(QStringLiteral("RidovuviProvider: could not record the name of ") + hash, std::current_exception());
    }
    if (self) self->learning_.remove(hash);
}

QCoro::Task<void> RidovuviProvider::migrateOwnedHashes() {
    const auto app = appSettings_;
    const auto sibling = siblingSettings_;
    try {
        const std::optional<QString> stored = co_await app->store()->getString(kOwnedKey);
        // Any text, "[]" too, means the migration ran before.
        if (stored) co_return;
        const std::optional<QString> ownLegacy = co_await app->store()->getString(kMappingKey);
        QStringList owned = ownedFromLegacyMapping(ownLegacy);
        const std::optional<QString> siblingLegacy = co_await sibling->store()->getString(kMappingKey);
        owned += ownedFromLegacyMapping(siblingLegacy);
        owned.removeDuplicates();
        const OwnedRidovuviSetting setting = OwnedRidovuviSetting::of(owned);
        co_await app->setValue(setting);
    } catch (...) {
        // Tried again at the next start.
    }
}

void RidovuviProvider::dispose() {
    // A round that will not run lets its callers go (its promise's end).
    nextRound_.reset();
    stopTimer();
    disconnect(newBlockListener_);
    disconnect(clientListener_);
    ChangeNotifier::dispose();
}
