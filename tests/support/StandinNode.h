#pragma once

#include "tests/support/Polling.h"
#include "tests/support/StandinDaemon.h"

// Starts the stand-in's Ridovuvi node and waits until the daemon has it
// connected: false when it never is.
inline bool startNode(StandinDaemon &daemon) {
    daemon.post(QStringLiteral("/state/binaries/start"), {{"name", "ridovuvi"}});
    return pollUntil(
        [&] { return daemon.get(QStringLiteral("/state"))["binaries"]["ridovuvi"]["connected"].get<bool>(); });
}
