#pragma once

#include "core/classes/ChangeNotifier.h"
#include "core/providers/logs/LogBuffer.h"

#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

// The managed daemons' output, one bounded buffer per executable, for the live
// log pages. Fed by the processes we start ourselves and by the log streams the
// orchestrator forwards; notifies on every line. Sub-windows read it through
// entriesSince, which answers only what a reader has not seen yet.
class LogProvider : public ChangeNotifier {
    Q_OBJECT
public:
    using Json = nlohmann::ordered_json;

    explicit LogProvider(QObject *parent = nullptr) : ChangeNotifier(parent) {}

    void addLog(FullProcessLogEntry entry);
    // "--- Starting <name> (attempt at HH:mm:ss) ---"
    void addStartupMarker(BinaryType binary, const QString &name);
    // "--- <name> exited[ (code N)] at HH:mm:ss ---"
    void addExitMarker(BinaryType binary, const QString &name, std::optional<int> code = std::nullopt);

    // The buffer's lines, oldest first; empty when the executable never logged.
    const std::deque<FullProcessLogEntry> &getLogsForBinary(BinaryType binary) const;
    bool hasLogsForBinary(BinaryType binary) const;
    // The number of lines the executable ever logged (also past the buffer's
    // cap, where the count of kept lines stands still); 0 when it never did.
    qint64 sequenceFor(BinaryType binary) const;

    // since: BinaryType number -> the reader's "next" of its last fetch.
    // Answers {"<type number>": {"next": n, "entries": [[ms, message, stderr, marker], …]}}
    // for every buffer in creation order, or only for `binary`.
    Json entriesSince(const std::map<int, qint64> &since, std::optional<BinaryType> binary = std::nullopt) const;

private:
    void addMarker(BinaryType binary, const QString &message);
    LogBuffer &bufferFor(BinaryType binary);

    // Creation order matters for entriesSince, so a vector of (type, buffer).
    std::vector<std::pair<BinaryType, LogBuffer>> buffers_;
};
