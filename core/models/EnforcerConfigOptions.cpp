#include "core/models/EnforcerConfigOptions.h"

namespace {

using T = EnforcerConfigInputType;
using Def = std::optional<ConfigDefault>;

constexpr bool kUseful = true;
constexpr bool kPlain = false;
constexpr bool kHidden = true;
const Def kNone = std::nullopt;

Def b(bool v) { return ConfigDefault(v); }
Def i(qint64 v) { return ConfigDefault(v); }
Def s(const char *v) { return ConfigDefault(QString::fromLatin1(v)); }

EnforcerConfigOption row(const char *key, const char *category, const char *label, T type, bool useful, Def def,
                         bool hidden, QStringList choices, const QString &description) {
    EnforcerConfigOption o;
    o.key = QString::fromLatin1(key);
    o.category = QString::fromLatin1(category);
    o.label = QString::fromLatin1(label);
    o.description = description;
    o.inputType = type;
    o.useful = useful;
    o.defaultValue = std::move(def);
    o.hidden = hidden;
    if (!choices.isEmpty()) o.options = std::move(choices);
    return o;
}

QString text(const char *s) { return QString::fromUtf8(s); }

// The Electrum server that serves our signet wallets.
constexpr const char *kSignetElectrumHost = "electrum.signet.corvanth.com";

QList<EnforcerConfigOption> rows() {
    const QStringList none;
    const QStringList levels{QStringLiteral("TRACE"), QStringLiteral("DEBUG"), QStringLiteral("INFO"),
                             QStringLiteral("WARN"), QStringLiteral("ERROR")};
    return {
        row("data-dir", "General", "Data Directory", T::path, kPlain, kNone, false, none,
            text("Directory to store wallet + cravel + validator data.")),
        row("enable-block-template-server", "General", "Enable Block Template Server", T::boolean, kUseful, b(true),
            false, none, text("Serve getblocktemplate to miners. Needs the mempool.")),
        row("enable-mempool", "General", "Enable Mempool", T::boolean, kUseful, b(true), false, none,
            text("If enabled, keeps a mempool. The block template server needs it.")),
        row("log-format", "Logging", "Log Format", T::select, kPlain, s("compact"), false,
            {QStringLiteral("compact"), QStringLiteral("full"), QStringLiteral("json"), QStringLiteral("pretty")},
            text("Format for log output.")),
        row("log-level", "Logging", "Log Level", T::select, kPlain, s("DEBUG"), false, levels,
            text("Log level. Logs from most dependencies are filtered one level below the specified log level. "
                 "Logger output is further configurable via the RUST_LOG environment variable.")),
        row("max-log-files", "Logging", "Max Log Files", T::number, kPlain, i(10), false, none,
            text("Maximum number of log files to retain. Older log files will be deleted.")),
        row("max-log-file-size-mb", "Logging", "Max Log File Size (MB)", T::number, kPlain, i(100), false, none,
            text("Maximum size of a log file in megabytes. If exceeded, the log file will be rotated.")),
        row("log-directory", "Logging", "Log Directory", T::path, kPlain, kNone, false, none,
            text("Directory for log files.")),
        row("log-rotation", "Logging", "Log Rotation", T::select, kPlain, s("never"), false,
            {QStringLiteral("never"), QStringLiteral("daily"), QStringLiteral("hourly"), QStringLiteral("minutely")},
            text("Log file rotation frequency. If set, a new log file will be created at the specified interval.")),
        row("node-rpc-addr", "Node RPC", "Node RPC Address", T::text, kPlain, s("127.0.0.1:18443"), kHidden, none,
            text("Bitcoin Core RPC address. Automatically inherited from your Bitcoin Core configuration.")),
        row("node-rpc-cookie-path", "Node RPC", "Cookie Path", T::path, kPlain, kNone, false, none,
            text("Path to Bitcoin Core cookie file. Cannot be set together with user + password.")),
        row("node-rpc-user", "Node RPC", "RPC User", T::text, kPlain, kNone, kHidden, none,
            text("RPC username for Bitcoin Core. Automatically inherited from your Bitcoin Core configuration.")),
        row("node-rpc-pass", "Node RPC", "RPC Password", T::text, kPlain, kNone, kHidden, none,
            text("RPC password for Bitcoin Core. Automatically inherited from your Bitcoin Core configuration.")),
        row("node-blocks-dir", "Node RPC", "Blocks Directory", T::path, kPlain, kNone, false, none,
            text("Path to the Bitcoin Core blocks directory.")),
        row("node-zmq-addr-sequence", "Node RPC", "ZMQ Sequence Address", T::text, kPlain, kNone, false, none,
            text("Bitcoin node ZMQ endpoint for `sequence`. If not set, the enforcer tries to find it via "
                 "bitcoin-cli getzmqnotifications.")),
        row("serve-rpc-addr", "Server", "RPC Address", T::text, kPlain, s("127.0.0.1:8122"), false, none,
            text("Address to serve RPCs such as getblocktemplate.")),
        row("serve-grpc-addr", "Server", "gRPC Address", T::text, kPlain, s("127.0.0.1:50051"), false, none,
            text("Address to serve gRPCs.")),
        row("wallet-full-scan", "Wallet", "Full Scan on Startup", T::boolean, kPlain, b(false), false, none,
            text("If true, the wallet will perform a full scan of the blockchain on startup, before proceeding with "
                 "normal operations.")),
        row("wallet-auto-create", "Wallet", "Auto Create Wallet", T::boolean, kPlain, b(false), false, none,
            text("If no existing wallet is found, automatically create and load a new, unencrypted wallet from a "
                 "randomly generated BIP39 mnemonic.")),
        row("wallet-esplora-url", "Wallet", "Esplora API URL", T::url, kUseful, kNone, false, none,
            text("URL of the Esplora server to use for the wallet.") + QStringLiteral(" Network defaults: Signet: ") +
                QStringLiteral(RIDOVUVI_SIGNET_ESPLORA_URL) + QStringLiteral(", Mainnet: ") +
                QStringLiteral(RIDOVUVI_MAINNET_ESPLORA_URL) +
                QStringLiteral(", Yssel: whatever the published network catalog lists. Regtest has no default; "
                               "the enforcer then runs with wallet-sync-source=disabled.")),
        row("wallet-electrum-host", "Wallet", "Electrum Host", T::text, kPlain, kNone, false, none,
            text("Electrum server host.") + QStringLiteral(" Network defaults: Signet: ") +
                QString::fromLatin1(kSignetElectrumHost) + QStringLiteral(", Regtest: 127.0.0.1")),
        row("wallet-electrum-port", "Wallet", "Electrum Port", T::number, kPlain, kNone, false, none,
            text("Electrum server port. Network defaults: Signet: 50001, Regtest: 60401")),
        row("wallet-skip-periodic-sync", "Wallet", "Skip Periodic Sync", T::boolean, kPlain, b(false), false, none,
            text("Skip the periodic wallet sync task. Useful if the wallet is large and periodic syncs are not "
                 "feasible.")),
        row("wallet-sync-source", "Wallet", "Sync Source", T::select, kUseful, s("esplora"), false,
            {QStringLiteral("esplora"), QStringLiteral("electrum"), QStringLiteral("disabled")},
            text("The source of the wallet sync. Electrum: Electrum protocol, Esplora: REST to Esplora server") +
                QStringLiteral(" (the mempool.space REST API)") + text(", Disabled: Only synced by new blocks.")),
        row("wallet-seed-file", "Wallet", "Seed File Path", T::path, kPlain, kNone, false, none,
            text("Path to a file containing exactly 12 space-separated BIP39 mnemonic words.")),
        row("signet-miner-script-path", "Signet Miner", "Mining Script Path", T::path, kPlain, kNone, false, none,
            text("Path to the Python mining script from Bitcoin Core. If not set, downloaded from GitHub.")),
        row("signet-miner-script-debug", "Signet Miner", "Debug Mode", T::boolean, kPlain, b(false), false, none,
            text("If true, the signet mining script is run with --debug flag.")),
        row("signet-miner-bitcoin-util-path", "Signet Miner", "bitcoin-util Path", T::path, kPlain,
            s("bitcoin-util"), false, none, text("Path to the Bitcoin Core bitcoin-util binary.")),
        row("signet-miner-bitcoin-cli-path", "Signet Miner", "bitcoin-cli Path", T::path, kPlain, s("bitcoin-cli"),
            false, none, text("Path to the Bitcoin Core bitcoin-cli binary.")),
        row("exit-after-sync", "Advanced", "Exit After Sync", T::number, kPlain, kNone, false, none,
            text("Exit after syncing to the specified block height. If set to 0, exit after syncing to the tip. Can "
                 "be used for benchmarking sync speeds.")),
    };
}

} // namespace

const QList<EnforcerConfigOption> &EnforcerConfigOptions::all() {
    static const QList<EnforcerConfigOption> table = rows();
    return table;
}

QList<EnforcerConfigOption> EnforcerConfigOptions::editableOptions() {
    QList<EnforcerConfigOption> out;
    for (const EnforcerConfigOption &o : all())
        if (!o.hidden) out.append(o);
    return out;
}
