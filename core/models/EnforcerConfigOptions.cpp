/*
 * Holds the enforcer editor's option table and two ways to read it. rows() builds the list, all()
 * keeps it in a static and hands out a reference, and editableOptions() copies the rows that are
 * not hidden. Small helpers wrap a bool, an integer or a string as a default value, and text()
 * starts descriptions that are joined from parts. The table is plain data: nothing here checks a
 * row against the enforcer's own options, so a key, default or description has to be kept in step
 * by hand.
 */
#include "core/models/EnforcerConfigOptions.h"

namespace {
// Apart from the Bitcoin Core table's helpers of the same names in this folder.
namespace enforcer {

using T = EnforcerConfigInputType;
using Def = std::optional<ConfigDefault>;

// The three helpers b, i and s pass ConfigDefault a bool, a qint64 or a QString, to match the
// row's inputType: boolean rows use b, number rows i, and text, path and select rows s. A row
// without a default leaves defaultValue empty, which is not the same as b(false).
Def b(bool v) { return ConfigDefault(v); }
// The qint64 parameter widens a literal such as 10 before ConfigDefault sees it, so each number
// arrives as the same type.
Def i(qint64 v) { return ConfigDefault(v); }
// Makes the QString first: a bare const char * also converts to bool in C++, and the default must
// not depend on which conversion wins. fromLatin1 is enough for the ASCII defaults used here.
Def s(const char *v) { return ConfigDefault(QString::fromLatin1(v)); }

// Gives a QString to start a "+" chain with, because two plain string literals cannot be added. A
// description in one piece needs no call, as QString takes the literal directly.
QString text(const char *s) { return QString::fromUtf8(s); }

// The Electrum server that serves our signet wallets.
constexpr const char *kSignetElectrumHost = "electrum.signet.corvanth.com";

// Designated initializers must keep the struct's field order, and a field left out takes its
// default: text input, not useful, no default value, not hidden, no choices. Each select row sets
// options and a defaultValue that is one of them, such as "compact" among "compact", "full",
// "json" and "pretty"; keep that when editing. The Esplora URL and the Electrum host and port have
// no defaultValue, as their defaults differ by network and stand in the description. The two
// RIDOVUVI_ macros must expand to plain string literals, because QStringLiteral needs one at
// compile time.
QList<EnforcerConfigOption> rows() {
    // The choices of log-level, from most to least detailed. The row's default "DEBUG" is spelled
    // exactly like the second entry.
    const QStringList levels{"TRACE", "DEBUG", "INFO", "WARN", "ERROR"};
    // One option a row, its fields named: laid out by hand.
    // clang-format off
    return {
        {.key = "data-dir", .category = "General", .label = "Data Directory", .inputType = T::path,
         .description = "Directory to store wallet + cravel + validator data."},
        {.key = "enable-block-template-server", .category = "General", .label = "Enable Block Template Server",
         .inputType = T::boolean, .useful = true, .defaultValue = b(true),
         .description = "Serve getblocktemplate to miners. Needs the mempool."},
        {.key = "enable-mempool", .category = "General", .label = "Enable Mempool", .inputType = T::boolean,
         .useful = true, .defaultValue = b(true),
         .description = "If enabled, keeps a mempool. The block template server needs it."},
        {.key = "log-format", .category = "Logging", .label = "Log Format", .inputType = T::select,
         .defaultValue = s("compact"), .options = QStringList{"compact", "full", "json", "pretty"},
         .description = "Format for log output."},
        {.key = "log-level", .category = "Logging", .label = "Log Level", .inputType = T::select,
         .defaultValue = s("DEBUG"), .options = levels,
         .description = "Log level. Logs from most dependencies are filtered one level below the specified log "
                        "level. Logger output is further configurable via the RUST_LOG environment variable."},
        {.key = "max-log-files", .category = "Logging", .label = "Max Log Files", .inputType = T::number,
         .defaultValue = i(10),
         .description = "Maximum number of log files to retain. Older log files will be deleted."},
        {.key = "max-log-file-size-mb", .category = "Logging", .label = "Max Log File Size (MB)",
         .inputType = T::number, .defaultValue = i(100),
         .description = "Maximum size of a log file in megabytes. If exceeded, the log file will be rotated."},
        {.key = "log-directory", .category = "Logging", .label = "Log Directory", .inputType = T::path,
         .description = "Directory for log files."},
        {.key = "log-rotation", .category = "Logging", .label = "Log Rotation", .inputType = T::select,
         .defaultValue = s("never"), .options = QStringList{"never", "daily", "hourly", "minutely"},
         .description = "Log file rotation frequency. If set, a new log file will be created at the specified "
                        "interval."},
        {.key = "node-rpc-addr", .category = "Node RPC", .label = "Node RPC Address", .inputType = T::text,
         .defaultValue = s("127.0.0.1:18443"), .hidden = true,
         .description = "Bitcoin Core RPC address. Automatically inherited from your Bitcoin Core configuration."},
        {.key = "node-rpc-cookie-path", .category = "Node RPC", .label = "Cookie Path", .inputType = T::path,
         .description = "Path to Bitcoin Core cookie file. Cannot be set together with user + password."},
        {.key = "node-rpc-user", .category = "Node RPC", .label = "RPC User", .inputType = T::text, .hidden = true,
         .description = "RPC username for Bitcoin Core. Automatically inherited from your Bitcoin Core configuration."},
        {.key = "node-rpc-pass", .category = "Node RPC", .label = "RPC Password", .inputType = T::text,
         .hidden = true,
         .description = "RPC password for Bitcoin Core. Automatically inherited from your Bitcoin Core configuration."},
        {.key = "node-blocks-dir", .category = "Node RPC", .label = "Blocks Directory", .inputType = T::path,
         .description = "Path to the Bitcoin Core blocks directory."},
        {.key = "node-zmq-addr-sequence", .category = "Node RPC", .label = "ZMQ Sequence Address",
         .inputType = T::text,
         .description = "Bitcoin node ZMQ endpoint for `sequence`. If not set, the enforcer tries to find it via "
                        "bitcoin-cli getzmqnotifications."},
        {.key = "serve-rpc-addr", .category = "Server", .label = "RPC Address", .inputType = T::text,
         .defaultValue = s("127.0.0.1:8122"),
         .description = "Address to serve RPCs such as getblocktemplate."},
        {.key = "serve-grpc-addr", .category = "Server", .label = "gRPC Address", .inputType = T::text,
         .defaultValue = s("127.0.0.1:50051"),
         .description = "Address to serve gRPCs."},
        {.key = "wallet-full-scan", .category = "Wallet", .label = "Full Scan on Startup", .inputType = T::boolean,
         .defaultValue = b(false),
         .description = "If true, the wallet will perform a full scan of the blockchain on startup, before "
                        "proceeding with normal operations."},
        {.key = "wallet-auto-create", .category = "Wallet", .label = "Auto Create Wallet", .inputType = T::boolean,
         .defaultValue = b(false),
         .description = "If no existing wallet is found, automatically create and load a new, unencrypted wallet "
                        "from a randomly generated BIP39 mnemonic."},
        {.key = "wallet-esplora-url", .category = "Wallet", .label = "Esplora API URL", .inputType = T::url,
         .useful = true,
         .description = text("URL of the Esplora server to use for the wallet.") +
                        QStringLiteral(" Network defaults: Signet: ") + QStringLiteral(RIDOVUVI_SIGNET_ESPLORA_URL) +
                        QStringLiteral(", Mainnet: ") +
                        QStringLiteral(RIDOVUVI_MAINNET_ESPLORA_URL) +
                        QStringLiteral(", Yssel: whatever the published network catalog lists. Regtest has no default; "
                        "the enforcer then runs with wallet-sync-source=disabled.")},
        {.key = "wallet-electrum-host", .category = "Wallet", .label = "Electrum Host", .inputType = T::text,
         .description = text("Electrum server host.") + QStringLiteral(" Network defaults: Signet: ") +
                        QString::fromLatin1(kSignetElectrumHost) + QStringLiteral(", Regtest: 127.0.0.1")},
        {.key = "wallet-electrum-port", .category = "Wallet", .label = "Electrum Port", .inputType = T::number,
         .description = "Electrum server port. Network defaults: Signet: 50001, Regtest: 60401"},
        {.key = "wallet-skip-periodic-sync", .category = "Wallet", .label = "Skip Periodic Sync",
         .inputType = T::boolean, .defaultValue = b(false),
         .description = "Skip the periodic wallet sync task. Useful if the wallet is large and periodic syncs are "
                        "not feasible."},
        {.key = "wallet-sync-source", .category = "Wallet", .label = "Sync Source", .inputType = T::select,
         .useful = true, .defaultValue = s("esplora"), .options = QStringList{"esplora", "electrum", "disabled"},
         .description =
             text("The source of the wallet sync. Electrum: Electrum protocol, Esplora: REST to Esplora server") +
             QStringLiteral(" (the mempool.space REST API)") + text(", Disabled: Only synced by new blocks.")},
        {.key = "wallet-seed-file", .category = "Wallet", .label = "Seed File Path", .inputType = T::path,
         .description = "Path to a file containing exactly 12 space-separated BIP39 mnemonic words."},
        {.key = "signet-miner-script-path", .category = "Signet Miner", .label = "Mining Script Path",
         .inputType = T::path,
         .description = "Path to the Python mining script from Bitcoin Core. If not set, downloaded from GitHub."},
        {.key = "signet-miner-script-debug", .category = "Signet Miner", .label = "Debug Mode",
         .inputType = T::boolean, .defaultValue = b(false),
         .description = "If true, the signet mining script is run with --debug flag."},
        {.key = "signet-miner-bitcoin-util-path", .category = "Signet Miner", .label = "bitcoin-util Path",
         .inputType = T::path, .defaultValue = s("bitcoin-util"),
         .description = "Path to the Bitcoin Core bitcoin-util binary."},
        {.key = "signet-miner-bitcoin-cli-path", .category = "Signet Miner", .label = "bitcoin-cli Path",
         .inputType = T::path, .defaultValue = s("bitcoin-cli"),
         .description = "Path to the Bitcoin Core bitcoin-cli binary."},
        {.key = "exit-after-sync", .category = "Advanced", .label = "Exit After Sync", .inputType = T::number,
         .description = "Exit after syncing to the specified block height. If set to 0, exit after syncing to the "
                        "tip. Can be used for benchmarking sync speeds."},
    };
    // clang-format on
}

} // namespace enforcer
} // namespace

const QList<EnforcerConfigOption> &EnforcerConfigOptions::all() {
    // Built on the first call and kept until the program ends; C++ runs this initialization once
    // even when threads race to it. Later calls rebuild nothing, and since the list is const,
    // references and pointers to its rows stay valid between calls.
    static const QList<EnforcerConfigOption> table = enforcer::rows();
    return table;
}

// Of the table's 30 rows, node-rpc-addr, node-rpc-user and node-rpc-pass are hidden, so 27 remain.
// The caller owns the list and may sort or filter it without touching the table. Code that must
// also find a hidden key has to search all() instead.
QList<EnforcerConfigOption> EnforcerConfigOptions::editableOptions() {
    QList<EnforcerConfigOption> out;
    // `hidden` alone decides; useful and category play no part. Appending in loop order keeps the
    // table's order.
    for (const EnforcerConfigOption &o : all())
        if (!o.hidden) out.append(o);
    return out;
}
