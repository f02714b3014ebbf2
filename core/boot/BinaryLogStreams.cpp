#include "core/boot/BinaryLogStreams.h"

BinaryLogStream &BinaryLogStreams::ensure(std::shared_ptr<OrchestratorRPC> orchestrator, const QString &name,
                                          BinaryType type) {
    auto &slot = streams_[name];
    if (!slot) {
        slot = std::make_unique<BinaryLogStream>(std::move(orchestrator), name, type);
        slot->start();
    }
    return *slot;
}

BinaryLogStream *BinaryLogStreams::find(const QString &name) const {
    const auto it = streams_.find(name);
    return it == streams_.end() ? nullptr : it->second.get();
}
