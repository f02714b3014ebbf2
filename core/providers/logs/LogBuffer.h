#pragma once

#include "core/config/BinaryTables.h"

#include <QString>
#include <QtGlobal>
#include <deque>

// One line of a managed daemon's output, or a start/exit marker we wrote.
struct FullProcessLogEntry {
    // Local time of arrival, as milliseconds since the Unix epoch.
    qint64 timestampMs = 0;
    QString message;
    bool isStderr = false;
    BinaryType binary = orchestrator::v1::BINARY_TYPE_UNSPECIFIED;
    bool isMarker = false;
};

// The kept lines of one executable, bounded by an estimate of their memory so
// that appending stays cheap: 2 bytes per UTF-16 unit plus 100 per entry.
class LogBuffer {
public:
    static constexpr qint64 kCapacityBytes = 10 * 1024 * 1024;
    static constexpr qint64 kEntryOverheadBytes = 100;

    static qint64 estimatedSize(const FullProcessLogEntry &entry) {
        return 2 * qint64(entry.message.size()) + kEntryOverheadBytes;
    }

    // Appends, then drops the oldest lines while over capacity; the newest
    // line always stays, even alone over capacity.
    void add(FullProcessLogEntry entry);

    const std::deque<FullProcessLogEntry> &entries() const { return entries_; }
    qint64 estimatedBytes() const { return estimatedBytes_; }
    // The number of lines ever added: the sequence number of the next one.
    qint64 nextSequence() const { return nextSequence_; }

private:
    std::deque<FullProcessLogEntry> entries_;
    qint64 estimatedBytes_ = 0;
    qint64 nextSequence_ = 0;
};
