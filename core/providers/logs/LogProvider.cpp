/*
 * Sorts log lines into one bounded buffer per executable and serves them whole or as the part a
 * reader has not seen. Lines and markers alike pass through addLog, which stores first and then
 * notifies. A buffer is created by an executable's first line; lookups never create one and answer
 * empty or 0 instead. Incremental reads rest on the buffer's sequence count, which keeps growing
 * while old lines are dropped.
 */
#include "core/providers/logs/LogProvider.h"

#include "core/utils/Clock.h"

#include <QDateTime>

namespace {
QString clockTime() {
    return QDateTime::fromMSecsSinceEpoch(Clock::instance().nowMs()).toString(QStringLiteral("HH:mm:ss"));
}
} // namespace

// The returned reference points into a vector, so it holds only until a buffer for another
// executable is added, which may move them all.
LogBuffer &LogProvider::bufferFor(BinaryType binary) {
    for (auto &[type, buffer] : buffers_)
        if (type == binary) return buffer;
    buffers_.emplace_back(binary, LogBuffer());
    return buffers_.back().second;
}

void LogProvider::addLog(FullProcessLogEntry entry) {
    bufferFor(entry.binary).add(std::move(entry));
    notifyListeners();
}

void LogProvider::addMarker(BinaryType binary, const QString &message) {
    FullProcessLogEntry e;
    e.timestampMs = Clock::instance().nowMs();
    e.message = message;
    e.binary = binary;
    e.isMarker = true;
    addLog(std::move(e));
}

void LogProvider::addStartupMarker(BinaryType binary, const QString &name) {
    addMarker(binary, QStringLiteral("--- Starting ") + name + QStringLiteral(" (attempt at ") + clockTime() +
                          QStringLiteral(") ---"));
}

void LogProvider::addExitMarker(BinaryType binary, const QString &name, std::optional<int> code) {
    // Exit code 0 is still printed as "(code 0)"; only an absent code leaves the suffix out.
    const QString suffix = code ? QStringLiteral(" (code ") + QString::number(*code) + QLatin1Char(')') : QString();
    addMarker(binary, QStringLiteral("--- ") + name + QStringLiteral(" exited") + suffix + QStringLiteral(" at ") +
                          clockTime() + QStringLiteral(" ---"));
}

const std::deque<FullProcessLogEntry> &LogProvider::getLogsForBinary(BinaryType binary) const {
    // Static because the function returns a reference, which must outlive the call.
    static const std::deque<FullProcessLogEntry> none;
    for (const auto &[type, buffer] : buffers_)
        if (type == binary) return buffer.entries();
    return none;
}

bool LogProvider::hasLogsForBinary(BinaryType binary) const { return !getLogsForBinary(binary).empty(); }

qint64 LogProvider::sequenceFor(BinaryType binary) const {
    for (const auto &[type, buffer] : buffers_)
        if (type == binary) return buffer.nextSequence();
    return 0;
}

LogProvider::Json LogProvider::entriesSince(const std::map<int, qint64> &since,
                                            std::optional<BinaryType> binary) const {
    Json out = Json::object();
    for (const auto &[type, buffer] : buffers_) {
        if (binary && *binary != type) continue;
        const auto it = since.find(int(type));
        const qint64 seen = it == since.end() ? 0 : it->second;
        const auto &entries = buffer.entries();
        const qint64 kept = qint64(entries.size());
        // Counts back from the newest line by the number of unseen ones. With 3 lines kept and a
        // next sequence of 10, a reader at 8 starts at index 3 - 2 = 1 and gets two lines; a
        // reader at 2 gives 3 - 8 = -5, raised to 0, and gets the three that are left.
        const qint64 first = std::max<qint64>(0, kept - (buffer.nextSequence() - seen));
        Json lines = Json::array();
        // A reader ahead of the buffer, say at 12 when the next is 10, gives first = 5; capping it
        // at kept yields no lines, and "next" brings the reader back to 10.
        for (qint64 i = std::min(first, kept); i < kept; ++i) {
            const FullProcessLogEntry &e = entries[size_t(i)];
            lines.push_back(Json::array({e.timestampMs, e.message.toStdString(), e.isStderr, e.isMarker}));
        }
        Json record = Json::object();
        record["next"] = buffer.nextSequence();
        record["entries"] = std::move(lines);
        out[std::to_string(int(type))] = std::move(record);
    }
    return out;
}
