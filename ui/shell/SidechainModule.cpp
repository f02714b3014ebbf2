/*
 * Supplies the defaults of three hooks: a task that finishes at once, a disposer that does
 * nothing, and the restore's stop list.
 */
#include "ui/shell/SidechainModule.h"

#include "core/config/KnownBinaries.h"

QCoro::Task<void> SidechainModule::onChainProvidersRegistered() const { co_return; }

SidechainModule::Disposer SidechainModule::watchChainEvents() const {
    return [] {};
}

QList<BinaryPtr> SidechainModule::binariesToStop() const {
    return {std::make_shared<BitcoinCore>(), std::make_shared<Enforcer>(), chain()};
}
