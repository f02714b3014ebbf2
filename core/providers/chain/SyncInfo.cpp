/*
 * Turns one ChainSync message into a plain value and judges from its counts whether the chain has
 * caught up, so providers can compare, store and hash it.
 */
#include "core/providers/chain/SyncInfo.h"

#include <QHash>

size_t SyncInfo::hashCode() const {
    // Covers the same fields as operator==; has_value() keeps an unknown time apart from a real
    // -1.
    return qHashMulti(0, blocks, headers, lastBlockAt.value_or(-1), lastBlockAt.has_value(), verifiedBlocks,
                      verifiedGoal, int(mainchainSyncPhase), mainchainTipHeight);
}

bool SyncInfo::isSynced() const {
    // Without headers > 0, a fresh 0 of 0 would count as synced.
    return mainchainSyncPhase == orchestrator::v1::MAINCHAIN_SYNC_PHASE_UNSPECIFIED && headers > 0 && blocks >= headers;
}

bool SyncInfo::allSyncsComplete() const { return isSynced() && (verifiedGoal == 0 || verifiedBlocks >= verifiedGoal); }

SyncInfo SyncInfo::fromChainSync(const orchestrator::v1::ChainSync &sync) {
    SyncInfo s;
    s.blocks = sync.blocks();
    s.headers = sync.headers();
    if (sync.time() != 0) s.lastBlockAt = sync.time();
    s.verifiedBlocks = sync.verified_blocks();
    s.verifiedGoal = sync.verified_goal();
    s.mainchainSyncPhase = sync.mainchain_sync_phase();
    s.mainchainTipHeight = sync.mainchain_tip_height();
    return s;
}
