#pragma once

#include "orchestrator/v1/orchestrator.pb.h"

#include <QString>
#include <QtGlobal>
#include <cstddef>
#include <optional>

// The sync state of one chain, as one orchestrator ChainSync reports it
// (its error is kept beside it by the sync provider). Immutable; compared by
// value so a provider notifies only on a real change.
struct SyncInfo {
    double blocks = 0;
    double headers = 0;
    // Seconds since the epoch of the chain's last block; nothing when unknown.
    std::optional<qint64> lastBlockAt;
    int verifiedBlocks = 0;
    // 0: no verification target.
    int verifiedGoal = 0;
    orchestrator::v1::MainchainSyncPhase mainchainSyncPhase = orchestrator::v1::MAINCHAIN_SYNC_PHASE_UNSPECIFIED;
    int mainchainTipHeight = 0;

    bool operator==(const SyncInfo &) const = default;
    size_t hashCode() const;

    // No special phase running, some headers known and every one of them processed.
    bool isSynced() const;
    // isSynced, and verification (when it has a goal) has reached it.
    bool allSyncsComplete() const;

    // An absent message reads as zeros: a SyncInfo of zeros without lastBlockAt.
    static SyncInfo fromChainSync(const orchestrator::v1::ChainSync &sync);
};

// The chain a sync indicator stands for: its binary's display name.
struct SyncConnection {
    QString name;
    bool operator==(const SyncConnection &) const = default;
};
