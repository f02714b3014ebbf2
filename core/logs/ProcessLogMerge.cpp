#include "core/logs/ProcessLogMerge.h"

#include "core/providers/logs/LogProvider.h"

#include <algorithm>
#include <vector>

namespace {
bool earlier(const FullProcessLogEntry &a, const FullProcessLogEntry &b) { return a.timestampMs < b.timestampMs; }
} // namespace

ProcessLogMerge::Update ProcessLogMerge::poll(const LogProvider &logs, const QList<BinaryType> &binaries) {
    Update update;
    std::vector<FullProcessLogEntry> fresh;
    size_t kept = 0;
    for (const BinaryType binary : binaries) {
        const auto &entries = logs.getLogsForBinary(binary);
        kept += entries.size();
        const qint64 sequence = logs.sequenceFor(binary);
        qint64 &seen = seen_[int(binary)];
        const qint64 arrived = std::min<qint64>(sequence - seen, qint64(entries.size()));
        seen = sequence;
        if (arrived <= 0) continue;
        const auto mid = fresh.insert(fresh.end(), entries.end() - arrived, entries.end());
        // Each buffer is in time order already: merging keeps ties in order.
        std::inplace_merge(fresh.begin(), mid, fresh.end(), earlier);
    }
    if (!fresh.empty()) {
        // The new lines go after every kept line that is not later than the
        // first of them; usually that is the end.
        const auto from = std::upper_bound(rows_.begin(), rows_.end(), fresh.front(), earlier);
        update.insertedAt = int(from - rows_.begin());
        update.inserted = int(fresh.size());
        const auto mid = rows_.insert(rows_.end(), fresh.begin(), fresh.end());
        std::inplace_merge(rows_.begin() + update.insertedAt, mid, rows_.end(), earlier);
    }
    // The buffers dropped their oldest lines; so does the list.
    while (rows_.size() > kept) {
        rows_.pop_front();
        ++update.removedFromTop;
    }
    if (update.insertedAt >= 0) update.insertedAt = std::max(0, update.insertedAt - update.removedFromTop);
    return update;
}

std::deque<FullProcessLogEntry> ProcessLogMerge::mergeAll(const LogProvider &logs, const QList<BinaryType> &binaries) {
    std::vector<FullProcessLogEntry> all;
    for (const BinaryType binary : binaries) {
        const auto &entries = logs.getLogsForBinary(binary);
        all.insert(all.end(), entries.begin(), entries.end());
    }
    std::stable_sort(all.begin(), all.end(), earlier);
    return {all.begin(), all.end()};
}
