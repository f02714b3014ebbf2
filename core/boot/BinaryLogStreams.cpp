/*
 * Owns the streams in a map keyed by name and hands out references and raw pointers into it; no
 * entry is ever removed here.
 */
#include "core/boot/BinaryLogStreams.h"

BinaryLogStream &BinaryLogStreams::ensure(std::shared_ptr<OrchestratorRPC> orchestrator, const QString &name,
                                          BinaryType type) {
    // For a name that already has a stream, the orchestrator and type passed in are ignored.
    auto &slot = streams_[name];
    if (!slot) {
        slot = std::make_unique<BinaryLogStream>(std::move(orchestrator), name, type);
        connect(slot.get(), &BinaryLogStream::brokenChanged, this, &BinaryLogStreams::changed);
        // Started after the connect, so a stream that fails while being opened already reaches
        // changed().
        slot->start();
        emit changed();
    }
    return *slot;
}

BinaryLogStream *BinaryLogStreams::find(const QString &name) const {
    const auto it = streams_.find(name);
    return it == streams_.end() ? nullptr : it->second.get();
}

QList<BinaryLogStream *> BinaryLogStreams::all() const {
    QList<BinaryLogStream *> out;
    for (const auto &[name, stream] : streams_) out.append(stream.get());
    return out;
}
