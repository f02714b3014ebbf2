#pragma once

#include "core/providers/logs/LogBuffer.h"

#include <QList>
#include <deque>
#include <map>

class LogProvider;

// The captured output of several executables as one list ordered by time
// (ties keep each executable's own order), kept current by polling the
// buffers' sequence numbers: only lines that arrived since the last poll are
// merged in, so a poll costs what arrived, not what is kept. Counting kept
// lines instead would miss new lines once a buffer is full and drops one old
// line per new one.
class ProcessLogMerge {
public:
    struct Update {
        int removedFromTop = 0; // oldest rows dropped, as their buffers dropped them
        int insertedAt = -1;    // first row of the new rows (-1: none)
        int inserted = 0;
        bool any() const { return removedFromTop > 0 || inserted > 0; }
    };

    Update poll(const LogProvider &logs, const QList<BinaryType> &binaries);
    const std::deque<FullProcessLogEntry> &rows() const { return rows_; }

    // The same list built from scratch by sorting everything (what a poll
    // replaces; kept for comparison).
    static std::deque<FullProcessLogEntry> mergeAll(const LogProvider &logs, const QList<BinaryType> &binaries);

private:
    std::map<int, qint64> seen_;
    std::deque<FullProcessLogEntry> rows_;
};
