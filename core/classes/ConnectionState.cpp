/*
 * Copies a protobuf status row into the plain struct, field by field; a field not copied here
 * would keep its default and never show up as a difference.
 */
#include "core/classes/ConnectionState.h"

#include "orchestrator/v1/orchestrator.pb.h"

namespace {
// A plain protobuf string cannot be null, so emptiness is what stands for absence.
std::optional<QString> textOrNothing(const std::string &text) {
    if (text.empty()) return std::nullopt;
    return QString::fromStdString(text);
}
} // namespace

ConnectionState ConnectionState::fromStatusRow(const orchestrator::v1::BinaryStatusMsg &row) {
    ConnectionState s;
    s.connected = row.connected();
    s.windowOpen = row.window_open();
    s.loadedWalletId = QString::fromStdString(row.loaded_wallet_id());
    s.hasExternalWallet = row.has_external_wallet();
    s.initializingBinary = row.initializing();
    s.stoppingBinary = row.stopping();
    s.connectModeOnly = row.connect_mode_only();
    s.connectionError = textOrNothing(row.connection_error());
    s.startupError = textOrNothing(row.startup_error());
    return s;
}
