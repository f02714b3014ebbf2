#pragma once

#include "core/utils/Clock.h"

#include <QObject>
#include <memory>
#include <optional>

class Logger;

// Follows Bitcoin Core's own bitcoind.pid in its data folder of the current
// network, so that a Bitcoin Core started outside our pid files can still be
// found. Re-read every 10 s; the path is built anew each time so a network
// switch is followed.
class BitcoinCorePidTracker : public QObject {
    Q_OBJECT
public:
    static constexpr int kCheckIntervalMs = 10'000;

    explicit BitcoinCorePidTracker(std::shared_ptr<Logger> log, QObject *parent = nullptr);

    // Starts the periodic check once and checks at once.
    void startWatching();
    bool isWatching() const { return timer_ != nullptr; }
    std::optional<qint64> cachedPid() const { return cachedPid_; }

    // One check now.
    void check();

private:
    std::shared_ptr<Logger> log_;
    Timer *timer_ = nullptr;
    std::optional<qint64> cachedPid_;
};
