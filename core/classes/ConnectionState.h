#pragma once

#include <QString>
#include <optional>

namespace orchestrator::v1 {
class BinaryStatusMsg;
}

// The daemon's state as the orchestrator reports it, mirrored into its
// connection. Compared as a whole so a writer can tell whether anything moved.
struct ConnectionState {
    bool connected = false;
    bool windowOpen = false;
    QString loadedWalletId;
    bool hasExternalWallet = false;
    bool initializingBinary = false;
    bool stoppingBinary = false;
    bool connectModeOnly = false;
    std::optional<QString> connectionError;
    std::optional<QString> startupError;

    bool operator==(const ConnectionState &) const = default;

    // The mirrored fields of one status row; an empty error text is no error.
    static ConnectionState fromStatusRow(const orchestrator::v1::BinaryStatusMsg &row);
};
