/*
 * Appends log lines and evicts the oldest, keeping the byte estimate in step and a sequence count
 * that eviction never lowers.
 */
#include "core/providers/logs/LogBuffer.h"

void LogBuffer::add(FullProcessLogEntry entry) {
    estimatedBytes_ += estimatedSize(entry);
    entries_.push_back(std::move(entry));
    ++nextSequence_;
    // A 50-unit line costs 2 * 50 + 100 = 200 bytes, so 52428 such lines fit into 10485760.
    while (estimatedBytes_ > kCapacityBytes && entries_.size() >= 2) {
        estimatedBytes_ -= estimatedSize(entries_.front());
        entries_.pop_front();
    }
}
