#include "core/models/BitcoinConfigOptions.h"

#include <QHash>

namespace {

using T = ConfigInputType;
using Def = std::optional<ConfigDefault>;

constexpr bool kUseful = true;
constexpr bool kPlain = false;
const Def kNone = std::nullopt;

Def b(bool v) { return ConfigDefault(v); }
Def i(qint64 v) { return ConfigDefault(v); }
Def d(double v) { return ConfigDefault(v); }
Def s(const char *v) { return ConfigDefault(QString::fromLatin1(v)); }

BitcoinConfigOption row(const char *key, const char *category, const char *label, T type, bool useful, Def def,
                        const char *unit, const char *description) {
    BitcoinConfigOption o;
    o.key = QString::fromLatin1(key);
    o.category = QString::fromLatin1(category);
    o.label = QString::fromLatin1(label);
    o.description = QString::fromUtf8(description);
    o.inputType = type;
    o.useful = useful;
    o.defaultValue = std::move(def);
    if (unit) o.unit = QString::fromLatin1(unit);
    return o;
}

QList<BitcoinConfigOption> rows() {
    const char *const none = nullptr;
    QList<BitcoinConfigOption> r{
        row("datadir", "General", "Data Directory", T::directory, kUseful, kNone, none, "Specify data directory"),
        row("conf", "General", "Configuration File", T::file, kPlain, kNone, none,
            "Specify path to read-only configuration file. Relative paths will be prefixed by datadir location "
            "(default: bitcoin.conf)"),
        row("daemon", "General", "Run as Daemon", T::boolean, kPlain, b(false), none,
            "Run in the background as a daemon and accept commands (default: 0)"),
        row("txindex", "General", "Transaction Index", T::boolean, kUseful, b(false), none,
            "Maintain a full transaction index, used by the getrawtransaction rpc call (default: 0)"),
        row("prune", "General", "Prune Mode", T::number, kPlain, i(0), "MiB",
            "Reduce storage requirements by enabling pruning (deleting) of old blocks. This allows the "
            "pruneblockchain RPC to be called to delete specific blocks and enables automatic pruning of old blocks "
            "if a target size in MiB is provided. (default: 0 = disable pruning blocks, 1 = allow manual pruning via "
            "RPC, >=550 = automatically prune block files)"),
        row("dbcache", "General", "Database Cache Size", T::number, kPlain, i(450), "MiB",
            "Maximum database cache size <n> MiB (minimum 4, default: 450). Make sure you have enough RAM. In "
            "addition, unused memory allocated to the mempool is shared with this cache (see -maxmempool)."),
        row("assumevalid", "General", "Assume Valid Block", T::text, kPlain, kNone, none,
            "If this block is in the chain assume that it and its ancestors are valid and potentially skip their "
            "script verification (0 to verify all)"),
        row("blocksdir", "General", "Blocks Directory", T::directory, kPlain, kNone, none,
            "Specify directory to hold blocks subdirectory for *.dat files (default: <datadir>)"),
        row("maxmempool", "General", "Max Mempool Size", T::number, kPlain, i(300), "MB",
            "Keep the transaction memory pool below <n> megabytes (default: 300)"),
        row("par", "General", "Script Verification Threads", T::number, kPlain, i(0), none,
            "Set the number of script verification threads (0 = auto, up to 15, <0 = leave that many cores free, "
            "default: 0)"),
        row("pid", "General", "PID File", T::file, kPlain, s("bitcoind.pid"), none,
            "Specify pid file. Relative paths will be prefixed by a net-specific datadir location. (default: "
            "bitcoind.pid)"),
        row("addnode", "Connection", "Add Node", T::ipAddress, kPlain, kNone, none,
            "Add a node to connect to and attempt to keep the connection open (see the addnode RPC help for more "
            "info). This option can be specified multiple times to add multiple nodes; connections are limited to 8 "
            "at a time and are counted separately from the -maxconnections limit."),
        row("maxconnections", "Connection", "Max Connections", T::number, kPlain, i(125), none,
            "Maintain at most <n> automatic connections to peers (default: 125). This limit does not apply to "
            "connections manually added via -addnode or the addnode RPC, which have a separate limit of 8."),
        row("port", "Connection", "Listen Port", T::number, kUseful, i(8333), none,
            "Listen for connections on <port> (default: 8333, testnet3: 18333, testnet4: 48333, signet: 38333, "
            "regtest: 18444). Not relevant for I2P (see doc/i2p.md). If set to a value x, the default onion "
            "listening port will be set to x+1."),
        row("listen", "Connection", "Accept Connections", T::boolean, kUseful, b(true), none,
            "Accept connections from outside (default: 1 if no -proxy, -connect or -maxconnections=0)"),
        row("connect", "Connection", "Connect Only To", T::ipAddress, kPlain, kNone, none,
            "Connect only to the specified node; -noconnect disables automatic connections (the rules for this peer "
            "are the same as for -addnode). This option can be specified multiple times to connect to multiple "
            "nodes."),
        row("bind", "Connection", "Bind Address", T::network, kPlain, kNone, none,
            "Bind to given address and always listen on it (default: 0.0.0.0). Use [host]:port notation for IPv6. "
            "Append =onion to tag any incoming connections to that address and port as incoming Tor connections "
            "(default: 127.0.0.1:8334=onion, testnet3: 127.0.0.1:18334=onion, testnet4: 127.0.0.1:48334=onion, "
            "signet: 127.0.0.1:38334=onion, regtest: 127.0.0.1:18445=onion)"),
        row("proxy", "Connection", "SOCKS5 Proxy", T::network, kPlain, kNone, none,
            "Connect through SOCKS5 proxy, set -noproxy to disable (default: disabled). May be a local file path "
            "prefixed with 'unix:' if the proxy supports it."),
        row("discover", "Connection", "Discover Own IP", T::boolean, kPlain, b(true), none,
            "Discover own IP addresses (default: 1 when listening and no -externalip or -proxy)"),
        row("dns", "Connection", "Allow DNS Lookups", T::boolean, kPlain, b(true), none,
            "Allow DNS lookups for -addnode, -seednode and -connect (default: 1)"),
        row("dnsseed", "Connection", "DNS Seed", T::boolean, kPlain, b(true), none,
            "Query for peer addresses via DNS lookup, if low on addresses (default: 1 unless -connect used or "
            "-maxconnections=0)"),
        row("externalip", "Connection", "External IP", T::ipAddress, kPlain, kNone, none,
            "Specify your own public address"),
        row("addresstype", "Wallet", "Address Type", T::dropdown, kUseful, s("bech32"), none,
            "What type of addresses to use (\"legacy\", \"p2sh-segwit\", \"bech32\", or \"bech32m\", default: "
            "\"bech32\")"),
        row("avoidpartialspends", "Wallet", "Avoid Partial Spends", T::boolean, kPlain, b(false), none,
            "Group outputs by address, selecting many (possibly all) or none, instead of selecting on a per-output "
            "basis. Privacy is improved as addresses are mostly swept with fewer transactions and outputs are "
            "aggregated in clean change addresses. It may result in higher fees due to less optimal coin selection "
            "caused by this added limitation and possibly a larger-than-necessary number of inputs being used. "
            "Always enabled for wallets with \"avoid_reuse\" enabled, otherwise default: 0."),
        row("changetype", "Wallet", "Change Address Type", T::dropdown, kPlain, kNone, none,
            "What type of change to use (\"legacy\", \"p2sh-segwit\", \"bech32\", or \"bech32m\"). Default is "
            "\"legacy\" when -addresstype=legacy, else it is an implementation detail."),
        row("keypool", "Wallet", "Key Pool Size", T::number, kPlain, i(1000), none,
            "Set key pool size to <n> (default: 1000). Warning: Smaller sizes may increase the risk of losing funds "
            "when restoring from an old backup, if none of the addresses in the original keypool have been used."),
        row("fallbackfee", "Wallet", "Fallback Fee Rate", T::bitcoinAmount, kUseful, d(0.0), "BTC/kvB",
            "A fee rate (in BTC/kvB) that will be used when fee estimation has insufficient data. 0 to entirely "
            "disable the fallbackfee feature. (default: 0.00)"),
        row("paytxfee", "Wallet", "Transaction Fee Rate", T::bitcoinAmount, kPlain, d(0.0), "BTC/kvB",
            "Fee rate (in BTC/kvB) to add to transactions you send (default: 0.00)"),
        row("mintxfee", "Wallet", "Minimum TX Fee", T::bitcoinAmount, kPlain, d(0.00001), "BTC/kvB",
            "Fee rates (in BTC/kvB) smaller than this are considered zero fee for transaction creation (default: "
            "0.00001)"),
        row("walletdir", "Wallet", "Wallet Directory", T::directory, kPlain, kNone, none,
            "Specify directory to hold wallets (default: <datadir>/wallets if it exists, otherwise <datadir>)"),
        row("disablewallet", "Wallet", "Disable Wallet", T::boolean, kPlain, b(false), none,
            "Do not load the wallet and disable wallet RPC calls"),
        row("zmqpubsequence", "ZeroMQ", "ZMQ Sequence", T::network, kPlain, kNone, none,
            "Enable publish hash block and tx sequence in <address>"),
        row("zmqpubhashblock", "ZeroMQ", "ZMQ Hash Block", T::network, kPlain, kNone, none,
            "Enable publish hash block in <address>"),
        row("zmqpubrawtx", "ZeroMQ", "ZMQ Raw Transaction", T::network, kPlain, kNone, none,
            "Enable publish raw transaction in <address>"),
        row("zmqpubrawblock", "ZeroMQ", "ZMQ Raw Block", T::network, kPlain, kNone, none,
            "Enable publish raw block in <address>"),
        row("zmqpubhashtx", "ZeroMQ", "ZMQ Hash Transaction", T::network, kPlain, kNone, none,
            "Enable publish hash transaction in <address>"),
        row("server", "RPC Server", "RPC Server", T::boolean, kUseful, b(false), none,
            "Accept command line and JSON-RPC commands"),
        row("rpcuser", "RPC Server", "RPC Username", T::text, kUseful, kNone, none,
            "Username for JSON-RPC connections"),
        row("rpcpassword", "RPC Server", "RPC Password", T::text, kUseful, kNone, none,
            "Password for JSON-RPC connections"),
        row("rpcport", "RPC Server", "RPC Port", T::number, kUseful, i(8332), none,
            "Listen for JSON-RPC connections on <port> (default: 8332, testnet3: 18332, testnet4: 48332, signet: "
            "38332, regtest: 18443)"),
        row("rpcbind", "RPC Server", "RPC Bind Address", T::network, kPlain, kNone, none,
            "Bind to given address to listen for JSON-RPC connections. Do not expose the RPC server to untrusted "
            "networks such as the public internet! This option is ignored unless -rpcallowip is also passed. Port "
            "is optional and overrides -rpcport. Use [host]:port notation for IPv6. This option can be specified "
            "multiple times (default: 127.0.0.1 and ::1 i.e., localhost)"),
        row("rpcallowip", "RPC Server", "RPC Allow IP", T::network, kPlain, kNone, none,
            "Allow JSON-RPC connections from specified source. Valid values for <ip> are a single IP (e.g. "
            "1.2.3.4), a network/netmask (e.g. 1.2.3.4/255.255.255.0), a network/CIDR (e.g. 1.2.3.4/24), all ipv4 "
            "(0.0.0.0/0), or all ipv6 (::/0). This option can be specified multiple times"),
        row("rest", "RPC Server", "REST API", T::boolean, kUseful, b(false), none,
            "Accept public REST requests (default: 0)"),
        row("rpcthreads", "RPC Server", "RPC Threads", T::number, kPlain, i(16), none,
            "Set the number of threads to service RPC calls (default: 16)"),
        row("chain", "Chain Selection", "Blockchain Network", T::dropdown, kUseful, s("main"), none,
            "Use the chain <chain> (default: main). Allowed values: main, test, testnet4, signet, regtest"),
        row("testnet", "Chain Selection", "Testnet3", T::boolean, kPlain, b(false), none,
            "Use the testnet3 chain. Equivalent to -chain=test. Support for testnet3 is deprecated and will be "
            "removed in an upcoming release. Consider moving to testnet4 now by using -testnet4."),
        row("testnet4", "Chain Selection", "Testnet4", T::boolean, kPlain, b(false), none,
            "Use the testnet4 chain. Equivalent to -chain=testnet4."),
        row("signet", "Chain Selection", "Signet", T::boolean, kUseful, b(false), none,
            "Use the signet chain. Equivalent to -chain=signet. Note that the network is defined by the "
            "-signetchallenge parameter"),
        row("regtest", "Chain Selection", "Regtest", T::boolean, kPlain, b(false), none,
            "Enter regression test mode, which uses a special chain in which blocks can be solved instantly. This "
            "is intended for regression testing tools and app development. Equivalent to -chain=regtest."),
        row("signetchallenge", "Chain Selection", "Signet Challenge", T::text, kPlain, kNone, none,
            "Blocks must satisfy the given script to be considered valid (only for signet networks; defaults to the "
            "global default signet test network challenge)"),
        row("minrelaytxfee", "Node Relay", "Min Relay TX Fee", T::bitcoinAmount, kPlain, d(0.000001), "BTC/kvB",
            "Fees (in BTC/kvB) smaller than this are considered zero fee for relaying, mining and transaction "
            "creation (default: 0.000001)"),
        row("datacarrier", "Node Relay", "Data Carrier", T::boolean, kPlain, b(true), none,
            "Relay and mine data carrier transactions (default: 1)"),
        row("bytespersigop", "Node Relay", "Bytes Per Sigop", T::number, kPlain, i(20), none,
            "Equivalent bytes per sigop in transactions for relay and mining (default: 20)"),
        row("blockmaxweight", "Block Creation", "Block Max Weight", T::number, kPlain, i(4000000), none,
            "Set maximum BIP141 block weight (default: 4000000)"),
        row("blockmintxfee", "Block Creation", "Block Min TX Fee", T::bitcoinAmount, kPlain, d(0.00000001), "BTC/kvB",
            "Set lowest fee rate (in BTC/kvB) for transactions to be included in block creation. (default: "
            "0.00000001)"),
        row("alertnotify", "General", "Alert Notify Command", T::command, kPlain, kNone, none,
            "Execute command when an alert is raised (%s in cmd is replaced by message)"),
        row("blocknotify", "General", "Block Notify Command", T::command, kPlain, kNone, none,
            "Execute command when the best block changes (%s in cmd is replaced by block hash)"),
        row("startupnotify", "General", "Startup Notify Command", T::command, kPlain, kNone, none,
            "Execute command on startup."),
        row("shutdownnotify", "General", "Shutdown Notify Command", T::command, kPlain, kNone, none,
            "Execute command immediately before beginning shutdown. The need for shutdown may be urgent, so be "
            "careful not to delay it long (if the command doesn't require interaction with the server, consider "
            "having it fork into the background)."),
        row("reindex", "General", "Reindex Blockchain", T::boolean, kPlain, b(false), none,
            "If enabled, wipe chain state and block index, and rebuild them from blk*.dat files on disk. Also wipe "
            "and rebuild other optional indexes that are active. If an assumeutxo snapshot was loaded, its "
            "chainstate will be wiped as well. The snapshot can then be reloaded via RPC."),
        row("loadblock", "General", "Load Block File", T::file, kPlain, kNone, none,
            "Imports blocks from external file on startup"),
        row("settings", "General", "Settings File", T::file, kPlain, s("settings.json"), none,
            "Specify path to dynamic settings data file. Can be disabled with -nosettings. File is written at "
            "runtime and not meant to be edited by users (use bitcoin.conf instead for custom settings). Relative "
            "paths will be prefixed by datadir location. (default: settings.json)"),
        row("includeconf", "General", "Include Config File", T::file, kPlain, kNone, none,
            "Specify additional configuration file, relative to the -datadir path (only useable from configuration "
            "file, not command line)"),
        row("allowignoredconf", "General", "Allow Ignored Config", T::boolean, kPlain, b(false), none,
            "For backwards compatibility, treat an unused bitcoin.conf file in the datadir as a warning, not an "
            "error."),
        row("blockreconstructionextratxn", "General", "Block Reconstruction Extra Txn", T::number, kPlain, i(100), none,
            "Extra transactions to keep in memory for compact block reconstructions (default: 100)"),
        row("blocksxor", "General", "Blocks XOR", T::boolean, kPlain, b(true), none,
            "Whether an XOR-key applies to blocksdir *.dat files. The created XOR-key will be zeros for an existing "
            "blocksdir or when `-blocksxor=0` is set, and random for a freshly initialized blocksdir. (default: 1)"),
        row("daemonwait", "General", "Daemon Wait", T::boolean, kPlain, b(false), none,
            "Wait for initialization to be finished before exiting. This implies -daemon (default: 0)"),
        row("persistmempoolv1", "General", "Persist Mempool V1", T::boolean, kPlain, b(false), none,
            "Whether a mempool.dat file created by -persistmempool or the savemempool RPC will be written in the "
            "legacy format (version 1) or the current format (version 2). This temporary option will be removed in "
            "the future. (default: 0)"),
        row("reindex-chainstate", "General", "Reindex Chainstate", T::boolean, kPlain, b(false), none,
            "If enabled, wipe chain state, and rebuild it from blk*.dat files on disk. If an assumeutxo snapshot "
            "was loaded, its chainstate will be wiped as well. The snapshot can then be reloaded via RPC."),
        row("persistmempool", "General", "Persist Mempool", T::boolean, kPlain, b(true), none,
            "Whether to save the mempool on shutdown and load on restart (default: 1)"),
        row("mempoolexpiry", "General", "Mempool Expiry", T::number, kPlain, i(336), "hours",
            "Do not keep transactions in the mempool longer than <n> hours (default: 336)"),
        row("maxorphantx", "General", "Max Orphan Transactions", T::number, kPlain, i(100), none,
            "Keep at most <n> unconnectable transactions in memory (default: 100)"),
        row("blocksonly", "General", "Blocks Only", T::boolean, kPlain, b(false), none,
            "Whether to reject transactions from network peers. Disables automatic broadcast and rebroadcast of "
            "transactions, unless the source peer has the 'forcerelay' permission. RPC transactions are not "
            "affected. (default: 0)"),
        row("coinstatsindex", "General", "Coin Stats Index", T::boolean, kPlain, b(false), none,
            "Maintain coinstats index used by the gettxoutsetinfo RPC (default: 0)"),
        row("blockfilterindex", "General", "Block Filter Index", T::dropdown, kPlain, s("0"), none,
            "Maintain an index of compact filters by block (default: 0, values: basic). If <type> is not supplied "
            "or if <type> = 1, indexes for all known types are enabled."),
        row("seednode", "Connection", "Seed Node", T::ipAddress, kPlain, kNone, none,
            "Connect to a node to retrieve peer addresses, and disconnect. This option can be specified multiple "
            "times to connect to multiple nodes. During startup, seednodes will be tried before dnsseeds."),
        row("timeout", "Connection", "Connection Timeout", T::number, kPlain, i(5000), "ms",
            "Specify socket connection timeout in milliseconds. If an initial attempt to connect is unsuccessful "
            "after this amount of time, drop it (minimum: 1, default: 5000)"),
        row("maxreceivebuffer", "Connection", "Max Receive Buffer", T::number, kPlain, i(5000), "KB",
            "Maximum per-connection receive buffer, <n>*1000 bytes (default: 5000)"),
        row("maxsendbuffer", "Connection", "Max Send Buffer", T::number, kPlain, i(1000), "KB",
            "Maximum per-connection memory usage for the send buffer, <n>*1000 bytes (default: 1000)"),
        row("maxuploadtarget", "Connection", "Max Upload Target", T::number, kPlain, i(0), "MB",
            "Tries to keep outbound traffic under the given target per 24h. Limit does not apply to peers with "
            "'download' permission or blocks created within past week. 0 = no limit (default: 0M). Optional suffix "
            "units [k|K|m|M|g|G|t|T] (default: M). Lowercase is 1000 base while uppercase is 1024 base"),
        row("bantime", "Connection", "Ban Time", T::number, kPlain, i(86400), "seconds",
            "Default duration (in seconds) of manually configured bans (default: 86400)"),
        row("fixedseeds", "Connection", "Fixed Seeds", T::boolean, kPlain, b(true), none,
            "Allow fixed seeds if DNS seeds don't provide peers (default: 1)"),
        row("forcednsseed", "Connection", "Force DNS Seed", T::boolean, kPlain, b(false), none,
            "Always query for peer addresses via DNS lookup (default: 0)"),
        row("onlynet", "Connection", "Only Network", T::dropdown, kPlain, kNone, none,
            "Make automatic outbound connections only to network <net> (ipv4, ipv6, onion, i2p, cjdns). Inbound and "
            "manual connections are not affected by this option. It can be specified multiple times to allow "
            "multiple networks."),
        row("onion", "Connection", "Tor Proxy", T::network, kPlain, kNone, none,
            "Use separate SOCKS5 proxy to reach peers via Tor onion services, set -noonion to disable (default: "
            "-proxy). May be a local file path prefixed with 'unix:'."),
        row("listenonion", "Connection", "Listen on Onion", T::boolean, kPlain, b(true), none,
            "Automatically create Tor onion service (default: 1)"),
        row("torcontrol", "Connection", "Tor Control", T::network, kPlain, kNone, none,
            "Tor control host and port to use if onion listening enabled (default: 127.0.0.1:9051). If no port is "
            "specified, the default port of 9051 will be used."),
        row("torpassword", "Connection", "Tor Password", T::text, kPlain, kNone, none,
            "Tor control port password (default: empty)"),
        row("i2psam", "Connection", "I2P SAM Proxy", T::network, kPlain, kNone, none,
            "I2P SAM proxy to reach I2P peers and accept I2P connections (default: none)"),
        row("networkactive", "Connection", "Network Active", T::boolean, kPlain, b(true), none,
            "Enable all P2P network activity (default: 1). Can be changed by the setnetworkactive RPC command"),
        row("whitelist", "Connection", "Whitelist", T::network, kPlain, kNone, none,
            "Add permission flags to the peers using the given IP address (e.g. 1.2.3.4) or CIDR-notated network "
            "(e.g. 1.2.3.0/24). Uses the same permissions as -whitebind. Additional flags \"in\" and \"out\" "
            "control whether permissions apply to incoming connections and/or manual (default: incoming only). Can "
            "be specified multiple times."),
        row("whitebind", "Connection", "White Bind", T::network, kPlain, kNone, none,
            "Bind to the given address and add permission flags to the peers connecting to it. Use [host]:port "
            "notation for IPv6. Allowed permissions: bloomfilter (allow requesting BIP37 filtered blocks and "
            "transactions), noban (do not ban for misbehavior; implies download), forcerelay (relay transactions "
            "that are already in the mempool; implies relay), relay (relay even in -blocksonly mode, and unlimited "
            "transaction announcements), mempool (allow requesting BIP35 mempool contents), download (allow "
            "getheaders during IBD, no disconnect after maxuploadtarget limit), addr (responses to GETADDR avoid "
            "hitting the cache and contain random records with the most up-to-date info). Specify multiple "
            "permissions separated by commas (default: download,noban,mempool,relay). Can be specified multiple "
            "times."),
        row("asmap", "Connection", "AS Map", T::file, kPlain, s("ip_asn.map"), none,
            "Specify asn mapping used for bucketing of the peers (default: ip_asn.map). Relative paths will be "
            "prefixed by the net-specific datadir location."),
        row("cjdnsreachable", "Connection", "CJDNS Reachable", T::boolean, kPlain, b(false), none,
            "If set, then this host is configured for CJDNS (connecting to fc00::/8 addresses would lead us to the "
            "CJDNS network, see doc/cjdns.md) (default: 0)"),
        row("i2pacceptincoming", "Connection", "I2P Accept Incoming", T::boolean, kPlain, b(true), none,
            "Whether to accept inbound I2P connections (default: 1). Ignored if -i2psam is not set. Listening for "
            "inbound I2P connections is done through the SAM proxy, not by binding to a local address and port."),
        row("natpmp", "Connection", "NAT-PMP", T::boolean, kPlain, b(false), none,
            "Use PCP or NAT-PMP to map the listening port (default: 0)"),
        row("proxyrandomize", "Connection", "Proxy Randomize", T::boolean, kPlain, b(true), none,
            "Randomize credentials for every proxy connection. This enables Tor stream isolation (default: 1)"),
        row("v2transport", "Connection", "V2 Transport", T::boolean, kPlain, b(true), none,
            "Support v2 transport (default: 1)"),
        row("wallet", "Wallet", "Wallet Path", T::file, kPlain, kNone, none,
            "Specify wallet path to load at startup. Can be used multiple times to load multiple wallets. Path is "
            "to a directory containing wallet data and log files. If the path is not absolute, it is interpreted "
            "relative to <walletdir>. This only loads existing wallets and does not create new ones. For backwards "
            "compatibility this also accepts names of existing top-level data files in <walletdir>."),
        row("walletnotify", "Wallet", "Wallet Notify Command", T::command, kPlain, kNone, none,
            "Execute command when a wallet transaction changes. %s in cmd is replaced by TxID, %w is replaced by "
            "wallet name, %b is replaced by the hash of the block including the transaction (set to 'unconfirmed' "
            "if the transaction is not included) and %h is replaced by the block height (-1 if not included). %w "
            "is not currently implemented on windows. On systems where %w is supported, it should NOT be quoted "
            "because this would break shell escaping used to invoke the command."),
        row("walletbroadcast", "Wallet", "Wallet Broadcast", T::boolean, kPlain, b(true), none,
            "Make the wallet broadcast transactions (default: 1)"),
        row("walletrbf", "Wallet", "Wallet RBF", T::boolean, kPlain, b(true), none,
            "Send transactions with full-RBF opt-in enabled (RPC only, default: 1)"),
        row("spendzeroconfchange", "Wallet", "Spend Zero Conf Change", T::boolean, kPlain, b(true), none,
            "Spend unconfirmed change when sending transactions (default: 1)"),
        row("txconfirmtarget", "Wallet", "TX Confirm Target", T::number, kPlain, i(6), "blocks",
            "If paytxfee is not set, include enough fee so transactions begin confirmation on average within n "
            "blocks (default: 6)"),
        row("consolidatefeerate", "Wallet", "Consolidate Fee Rate", T::bitcoinAmount, kPlain, d(0.0001), "BTC/kvB",
            "The maximum feerate (in BTC/kvB) at which transaction building may use more inputs than strictly "
            "necessary so that the wallet's UTXO pool can be reduced (default: 0.0001)."),
        row("discardfee", "Wallet", "Discard Fee", T::bitcoinAmount, kPlain, d(0.0001), "BTC/kvB",
            "The fee rate (in BTC/kvB) that indicates your tolerance for discarding change by adding it to the fee "
            "(default: 0.0001). Note: An output is discarded if it is dust at this rate, but we will always discard "
            "up to the dust relay fee and a discard fee above that is limited by the fee estimate for the longest "
            "target"),
        row("maxapsfee", "Wallet", "Max APS Fee", T::bitcoinAmount, kPlain, d(0.0), "BTC",
            "Spend up to this amount in additional (absolute) fees (in BTC) if it allows the use of partial spend "
            "avoidance (default: 0.00)"),
        row("signer", "Wallet", "External Signer", T::command, kPlain, kNone, none,
            "External signing tool, see doc/external-signer.md"),
        row("rpcauth", "RPC Server", "RPC Auth", T::text, kPlain, kNone, none,
            "Username and HMAC-SHA-256 hashed password for JSON-RPC connections. The field <userpw> comes in the "
            "format: <USERNAME>:<SALT>$<HASH>. A canonical python script is included in share/rpcauth. The client "
            "then connects normally using the rpcuser=<USERNAME>/rpcpassword=<PASSWORD> pair of arguments. This "
            "option can be specified multiple times"),
        row("rpccookiefile", "RPC Server", "RPC Cookie File", T::file, kPlain, kNone, none,
            "Location of the auth cookie. Relative paths will be prefixed by a net-specific datadir location. "
            "(default: data dir)"),
        row("rpcwhitelist", "RPC Server", "RPC Whitelist", T::text, kPlain, kNone, none,
            "Set a whitelist to filter incoming RPC calls for a specific user. The field <whitelist> comes in the "
            "format: <USERNAME>:<rpc 1>,<rpc 2>,...,<rpc n>. If multiple whitelists are set for a given user, they "
            "are set-intersected. See -rpcwhitelistdefault documentation for information on default whitelist "
            "behavior."),
        row("rpccookieperms", "RPC Server", "RPC Cookie Permissions", T::dropdown, kPlain, s("owner"), none,
            "Set permissions on the RPC auth cookie file so that it is readable by [owner|group|all] (default: "
            "owner [via umask 0077])"),
        row("rpcwhitelistdefault", "RPC Server", "RPC Whitelist Default", T::boolean, kPlain, b(false), none,
            "Sets default behavior for rpc whitelisting. Unless rpcwhitelistdefault is set to 0, if any "
            "-rpcwhitelist is set, the rpc server acts as if all rpc users are subject to "
            "empty-unless-otherwise-specified whitelists. If rpcwhitelistdefault is set to 1 and no -rpcwhitelist "
            "is set, rpc server acts as if all rpc users are subject to empty whitelists."),
        row("zmqpubhashblockhwm", "ZeroMQ", "ZMQ Hash Block HWM", T::number, kPlain, i(1000), none,
            "Set publish hash block outbound message high water mark (default: 1000)"),
        row("zmqpubhashtxhwm", "ZeroMQ", "ZMQ Hash TX HWM", T::number, kPlain, i(1000), none,
            "Set publish hash transaction outbound message high water mark (default: 1000)"),
        row("zmqpubrawblockhwm", "ZeroMQ", "ZMQ Raw Block HWM", T::number, kPlain, i(1000), none,
            "Set publish raw block outbound message high water mark (default: 1000)"),
        row("zmqpubrawtxhwm", "ZeroMQ", "ZMQ Raw TX HWM", T::number, kPlain, i(1000), none,
            "Set publish raw transaction outbound message high water mark (default: 1000)"),
        row("zmqpubsequencehwm", "ZeroMQ", "ZMQ Sequence HWM", T::number, kPlain, i(1000), none,
            "Set publish hash sequence message high water mark (default: 1000)"),
        row("signetblocktime", "Chain Selection", "Signet Block Time", T::number, kPlain, i(600), "seconds",
            "Target block interval in seconds that the signet's blocks are mined at, only valid for custom signet "
            "networks (default: 600)"),
        row("signetseednode", "Chain Selection", "Signet Seed Node", T::ipAddress, kPlain, kNone, none,
            "Specify a seed node for the signet network, in the hostname[:port] format, e.g. sig.net:1234 (may be "
            "used multiple times to specify multiple seed nodes; defaults to the global default signet test network "
            "seed node(s))"),
        row("datacarriersize", "Node Relay", "Data Carrier Size", T::number, kPlain, i(4000000), "bytes",
            "Relay and mine transactions whose data-carrying raw scriptPubKeys in aggregate have this size or less, "
            "allowing multiple outputs (default: 4000000)"),
        row("permitbaremultisig", "Node Relay", "Permit Bare Multisig", T::boolean, kPlain, b(true), none,
            "Relay transactions creating non-P2SH multisig outputs (default: 1)"),
        row("whitelistforcerelay", "Node Relay", "Whitelist Force Relay", T::boolean, kPlain, b(false), none,
            "Add 'forcerelay' permission to whitelisted peers with default permissions. This will relay "
            "transactions even if the transactions were already in the mempool. (default: 0)"),
        row("whitelistrelay", "Node Relay", "Whitelist Relay", T::boolean, kPlain, b(true), none,
            "Add 'relay' permission to whitelisted peers with default permissions. This will accept relayed "
            "transactions even when not relaying transactions (default: 1)"),
        row("peerblockfilters", "Node Relay", "Peer Block Filters", T::boolean, kPlain, b(false), none,
            "Serve compact block filters to peers per BIP 157 (default: 0)"),
        row("peerbloomfilters", "Node Relay", "Peer Bloom Filters", T::boolean, kPlain, b(false), none,
            "Support filtering of blocks and transaction with bloom filters (default: 0)"),
        row("blockreservedweight", "Block Creation", "Block Reserved Weight", T::number, kPlain, i(8000), none,
            "Reserve space for the fixed-size block header plus the largest coinbase transaction the mining "
            "software may add to the block. (default: 8000)."),
        row("debug", "Debugging", "Debug Categories", T::text, kPlain, kNone, none,
            "Output debug and trace logging (default: -nodebug, supplying <category> is optional). If <category> is "
            "not supplied or if <category> is 1 or \"all\", output all debug logging. If <category> is 0 or "
            "\"none\", any other categories are ignored. Other valid values for <category> are: addrman, bench, "
            "blockstorage, cmpctblock, coindb, estimatefee, http, i2p, ipc, leveldb, libevent, mempool, mempoolrej, "
            "net, proxy, prune, qt, rand, reindex, rpc, scan, selectcoins, tor, txpackages, txreconciliation, "
            "validation, walletdb, zmq. This option can be specified multiple times to output multiple "
            "categories."),
        row("debugexclude", "Debugging", "Debug Exclude", T::text, kPlain, kNone, none,
            "Exclude debug and trace logging for a category. Can be used in conjunction with -debug=1 to output "
            "debug and trace logging for all categories except the specified category. This option can be "
            "specified multiple times to exclude multiple categories. This takes priority over \"-debug\""),
        row("printtoconsole", "Debugging", "Print To Console", T::boolean, kPlain, b(true), none,
            "Send trace/debug info to console (default: 1 when no -daemon. To disable logging to file, set "
            "-nodebuglogfile)"),
        row("logips", "Debugging", "Log IP Addresses", T::boolean, kPlain, b(false), none,
            "Include IP addresses in debug output (default: 0)"),
        row("logtimestamps", "Debugging", "Log Timestamps", T::boolean, kPlain, b(true), none,
            "Prepend debug output with timestamp (default: 1)"),
        row("shrinkdebugfile", "Debugging", "Shrink Debug File", T::boolean, kPlain, b(true), none,
            "Shrink debug.log file on client startup (default: 1 when no -debug)"),
        row("loglevelalways", "Debugging", "Log Level Always", T::boolean, kPlain, b(false), none,
            "Always prepend a category and level (default: 0)"),
        row("logsourcelocations", "Debugging", "Log Source Locations", T::boolean, kPlain, b(false), none,
            "Prepend debug output with name of the originating source location (source file, line number and "
            "function name) (default: 0)"),
        row("logthreadnames", "Debugging", "Log Thread Names", T::boolean, kPlain, b(false), none,
            "Prepend debug output with name of the originating thread (default: 0)"),
        row("debuglogfile", "Debugging", "Debug Log File", T::file, kPlain, s("debug.log"), none,
            "Specify location of debug log file (default: debug.log). Relative paths will be prefixed by a "
            "net-specific datadir location. Pass -nodebuglogfile to disable writing the log to a file."),
        row("maxtxfee", "Debugging", "Max TX Fee", T::bitcoinAmount, kPlain, d(0.1), "BTC",
            "Maximum total fees (in BTC) to use in a single wallet transaction; setting this too low may abort "
            "large transactions (default: 0.10)"),
        row("uacomment", "Debugging", "User Agent Comment", T::text, kPlain, kNone, none,
            "Append comment to the user agent string"),
    };

    const QStringList addressTypes{QStringLiteral("legacy"), QStringLiteral("p2sh-segwit"), QStringLiteral("bech32"),
                                   QStringLiteral("bech32m")};
    const QHash<QString, QStringList> choices{
        {QStringLiteral("addresstype"), addressTypes},
        {QStringLiteral("changetype"), addressTypes},
        {QStringLiteral("chain"),
         {QStringLiteral("main"), QStringLiteral("test"), QStringLiteral("testnet4"), QStringLiteral("signet"),
          QStringLiteral("regtest")}},
        {QStringLiteral("blockfilterindex"), {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("basic")}},
        {QStringLiteral("onlynet"),
         {QStringLiteral("ipv4"), QStringLiteral("ipv6"), QStringLiteral("onion"), QStringLiteral("i2p"),
          QStringLiteral("cjdns")}},
        {QStringLiteral("rpccookieperms"), {QStringLiteral("owner"), QStringLiteral("group"), QStringLiteral("all")}},
    };
    struct Bounds {
        std::optional<qint64> min, max;
    };
    const QHash<QString, Bounds> bounds{
        {QStringLiteral("prune"), {0, {}}},
        {QStringLiteral("dbcache"), {4, {}}},
        {QStringLiteral("maxmempool"), {1, {}}},
        {QStringLiteral("par"), {-15, 15}},
        {QStringLiteral("maxconnections"), {0, {}}},
        {QStringLiteral("port"), {1, 65535}},
        {QStringLiteral("keypool"), {1, {}}},
        {QStringLiteral("rpcport"), {1, 65535}},
        {QStringLiteral("rpcthreads"), {1, {}}},
        {QStringLiteral("bytespersigop"), {1, {}}},
        {QStringLiteral("blockmaxweight"), {1, {}}},
        {QStringLiteral("blockreconstructionextratxn"), {0, {}}},
        {QStringLiteral("mempoolexpiry"), {1, {}}},
        {QStringLiteral("maxorphantx"), {0, {}}},
        {QStringLiteral("timeout"), {1, {}}},
        {QStringLiteral("maxreceivebuffer"), {1, {}}},
        {QStringLiteral("maxsendbuffer"), {1, {}}},
        {QStringLiteral("maxuploadtarget"), {0, {}}},
        {QStringLiteral("bantime"), {1, {}}},
        {QStringLiteral("txconfirmtarget"), {1, {}}},
        {QStringLiteral("zmqpubhashblockhwm"), {1, {}}},
        {QStringLiteral("zmqpubhashtxhwm"), {1, {}}},
        {QStringLiteral("zmqpubrawblockhwm"), {1, {}}},
        {QStringLiteral("zmqpubrawtxhwm"), {1, {}}},
        {QStringLiteral("zmqpubsequencehwm"), {1, {}}},
        {QStringLiteral("signetblocktime"), {1, {}}},
        {QStringLiteral("datacarriersize"), {1, {}}},
        {QStringLiteral("blockreservedweight"), {0, {}}},
    };
    for (BitcoinConfigOption &o : r) {
        if (const auto c = choices.constFind(o.key); c != choices.constEnd()) o.options = *c;
        if (const auto m = bounds.constFind(o.key); m != bounds.constEnd()) {
            o.min = m->min;
            o.max = m->max;
        }
    }
    return r;
}

} // namespace

const QList<BitcoinConfigOption> &BitcoinConfigOptions::all() {
    static const QList<BitcoinConfigOption> table = rows();
    return table;
}

const BitcoinConfigOption *BitcoinConfigOptions::find(const QString &key) {
    for (const BitcoinConfigOption &o : all())
        if (o.key == key) return &o;
    return nullptr;
}
