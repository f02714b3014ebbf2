/*
 * Holds the fixed table of bitcoin.conf options for the configuration editor and looks rows up by
 * key. The one-letter helpers turn literals into typed defaults, rows() assembles the list from
 * them, all() builds it once and keeps it, and find() searches that same list. After the first
 * call the table is only read, so references and pointers into it stay good while the program
 * runs. Many defaults appear twice, as a typed value and inside the description text, and the two
 * have to be changed together.
 */
#include "core/models/BitcoinConfigOptions.h"

namespace {

using T = ConfigInputType;
using Def = std::optional<ConfigDefault>;

// The parameter type decides which alternative of ConfigDefault is filled, here bool. That matters
// because variants holding different alternatives never compare equal: b(false), i(0) and d(0.0)
// are three different defaults although each looks like zero. Boolean rows use this helper, and
// each of them carries a default, so an absent key still has a definite state.
Def b(bool v) { return ConfigDefault(v); }
// Number rows use this helper. A plain literal such as 450 is an int and widens to qint64 at the
// call, which is also the type of a row's min and max, so default and bounds compare without
// conversion. A default has to lie within its row's bounds: par has 0 between -15 and 15, and port
// has 8333 between 1 and 65535.
Def i(qint64 v) { return ConfigDefault(v); }
// Rows of type bitcoinAmount use this helper, with the value in whole coins: 0.00001 BTC is 1000
// satoshis. Rates carry the unit BTC/kvB, while maxapsfee and maxtxfee are absolute sums in BTC.
// Such small doubles need a fixed number of decimals when turned into text, because
// QString::number with its default format writes 0.00000001 as "1e-08". These rows set no min or
// max, as those fields hold whole numbers only.
Def d(double v) { return ConfigDefault(v); }
// The text becomes a QString before the variant sees it, so a bare pointer never competes for the
// bool alternative. fromLatin1 maps each byte to one character, so the literals must stay within
// Latin-1; a UTF-8 literal with an accented letter would come out as two wrong characters. For a
// dropdown the default must be spelled exactly like one of its options. This is why
// blockfilterindex has the text "0" and not the number: its choices are the texts "0", "1" and
// "basic".
Def s(const char *v) { return ConfigDefault(QString::fromLatin1(v)); }

// Every row names its fields; choices and bounds stand in the row they belong to.
QList<BitcoinConfigOption> rows() {
    // Shared by addresstype and changetype, so both offer the same four choices; changetype has no
    // default because it depends on addresstype. In the rows below, the named fields must follow
    // the order of the struct's declaration, or the code does not compile. A field left out keeps
    // its member default: inputType is text, useful is false and the optionals are empty. An empty
    // bound differs from a zero one: prune has a min of 0 and no max at all. Categories are not
    // contiguous, as General resumes after Block Creation, so a grouped view has to collect rows
    // by category.
    const QStringList addressTypes{"legacy", "p2sh-segwit", "bech32", "bech32m"};
    // One option a row, its fields named: laid out by hand.
    // clang-format off
    return {
        {.key = "datadir", .category = "General", .label = "Data Directory", .inputType = T::directory,
         .useful = true,
         .description = "Specify data directory"},
        {.key = "conf", .category = "General", .label = "Configuration File", .inputType = T::file,
         .description = "Specify path to read-only configuration file. Relative paths will be prefixed by datadir "
                        "location (default: bitcoin.conf)"},
        {.key = "daemon", .category = "General", .label = "Run as Daemon", .inputType = T::boolean,
         .defaultValue = b(false),
         .description = "Run in the background as a daemon and accept commands (default: 0)"},
        {.key = "txindex", .category = "General", .label = "Transaction Index", .inputType = T::boolean,
         .useful = true, .defaultValue = b(false),
         .description = "Maintain a full transaction index, used by the getrawtransaction rpc call (default: 0)"},
        {.key = "prune", .category = "General", .label = "Prune Mode", .inputType = T::number, .defaultValue = i(0),
         .unit = "MiB", .min = 0,
         .description = "Reduce storage requirements by enabling pruning (deleting) of old blocks. This allows the "
                        "pruneblockchain RPC to be called to delete specific blocks and enables automatic pruning of "
                        "old blocks if a target size in MiB is provided. (default: 0 = disable pruning blocks, 1 = "
                        "allow manual pruning via RPC, >=550 = automatically prune block files)"},
        {.key = "dbcache", .category = "General", .label = "Database Cache Size", .inputType = T::number,
         .defaultValue = i(450), .unit = "MiB", .min = 4,
         .description = "Maximum database cache size <n> MiB (minimum 4, default: 450). Make sure you have enough "
                        "RAM. In addition, unused memory allocated to the mempool is shared with this cache (see "
                        "-maxmempool)."},
        {.key = "assumevalid", .category = "General", .label = "Assume Valid Block", .inputType = T::text,
         .description = "If this block is in the chain assume that it and its ancestors are valid and potentially "
                        "skip their script verification (0 to verify all)"},
        {.key = "blocksdir", .category = "General", .label = "Blocks Directory", .inputType = T::directory,
         .description = "Specify directory to hold blocks subdirectory for *.dat files (default: <datadir>)"},
        {.key = "maxmempool", .category = "General", .label = "Max Mempool Size", .inputType = T::number,
         .defaultValue = i(300), .unit = "MB", .min = 1,
         .description = "Keep the transaction memory pool below <n> megabytes (default: 300)"},
        {.key = "par", .category = "General", .label = "Script Verification Threads", .inputType = T::number,
         .defaultValue = i(0), .min = -15, .max = 15,
         .description = "Set the number of script verification threads (0 = auto, up to 15, <0 = leave that many "
                        "cores free, default: 0)"},
        {.key = "pid", .category = "General", .label = "PID File", .inputType = T::file,
         .defaultValue = s("bitcoind.pid"),
         .description = "Specify pid file. Relative paths will be prefixed by a net-specific datadir location. "
                        "(default: bitcoind.pid)"},
        {.key = "addnode", .category = "Connection", .label = "Add Node", .inputType = T::ipAddress,
         .description = "Add a node to connect to and attempt to keep the connection open (see the addnode RPC help "
                        "for more info). This option can be specified multiple times to add multiple nodes; "
                        "connections are limited to 8 at a time and are counted separately from the -maxconnections "
                        "limit."},
        {.key = "maxconnections", .category = "Connection", .label = "Max Connections", .inputType = T::number,
         .defaultValue = i(125), .min = 0,
         .description = "Maintain at most <n> automatic connections to peers (default: 125). This limit does not "
                        "apply to connections manually added via -addnode or the addnode RPC, which have a separate "
                        "limit of 8."},
        {.key = "port", .category = "Connection", .label = "Listen Port", .inputType = T::number, .useful = true,
         .defaultValue = i(8333), .min = 1, .max = 65535,
         .description = "Listen for connections on <port> (default: 8333, testnet3: 18333, testnet4: 48333, signet: "
                        "38333, regtest: 18444). Not relevant for I2P (see doc/i2p.md). If set to a value x, the "
                        "default onion listening port will be set to x+1."},
        {.key = "listen", .category = "Connection", .label = "Accept Connections", .inputType = T::boolean,
         .useful = true, .defaultValue = b(true),
         .description = "Accept connections from outside (default: 1 if no -proxy, -connect or -maxconnections=0)"},
        {.key = "connect", .category = "Connection", .label = "Connect Only To", .inputType = T::ipAddress,
         .description = "Connect only to the specified node; -noconnect disables automatic connections (the rules "
                        "for this peer are the same as for -addnode). This option can be specified multiple times to "
                        "connect to multiple nodes."},
        {.key = "bind", .category = "Connection", .label = "Bind Address", .inputType = T::network,
         .description = "Bind to given address and always listen on it (default: 0.0.0.0). Use [host]:port notation "
                        "for IPv6. Append =onion to tag any incoming connections to that address and port as "
                        "incoming Tor connections (default: 127.0.0.1:8334=onion, testnet3: 127.0.0.1:18334=onion, "
                        "testnet4: 127.0.0.1:48334=onion, signet: 127.0.0.1:38334=onion, regtest: "
                        "127.0.0.1:18445=onion)"},
        {.key = "proxy", .category = "Connection", .label = "SOCKS5 Proxy", .inputType = T::network,
         .description = "Connect through SOCKS5 proxy, set -noproxy to disable (default: disabled). May be a local "
                        "file path prefixed with 'unix:' if the proxy supports it."},
        {.key = "discover", .category = "Connection", .label = "Discover Own IP", .inputType = T::boolean,
         .defaultValue = b(true),
         .description = "Discover own IP addresses (default: 1 when listening and no -externalip or -proxy)"},
        {.key = "dns", .category = "Connection", .label = "Allow DNS Lookups", .inputType = T::boolean,
         .defaultValue = b(true),
         .description = "Allow DNS lookups for -addnode, -seednode and -connect (default: 1)"},
        {.key = "dnsseed", .category = "Connection", .label = "DNS Seed", .inputType = T::boolean,
         .defaultValue = b(true),
         .description = "Query for peer addresses via DNS lookup, if low on addresses (default: 1 unless -connect "
                        "used or -maxconnections=0)"},
        {.key = "externalip", .category = "Connection", .label = "External IP", .inputType = T::ipAddress,
         .description = "Specify your own public address"},
        {.key = "addresstype", .category = "Wallet", .label = "Address Type", .inputType = T::dropdown,
         .useful = true, .defaultValue = s("bech32"), .options = addressTypes,
         .description = "What type of addresses to use (\"legacy\", \"p2sh-segwit\", \"bech32\", or \"bech32m\", "
                        "default: \"bech32\")"},
        {.key = "avoidpartialspends", .category = "Wallet", .label = "Avoid Partial Spends",
         .inputType = T::boolean, .defaultValue = b(false),
         .description = "Group outputs by address, selecting many (possibly all) or none, instead of selecting on a "
                        "per-output basis. Privacy is improved as addresses are mostly swept with fewer transactions "
                        "and outputs are aggregated in clean change addresses. It may result in higher fees due to "
                        "less optimal coin selection caused by this added limitation and possibly a "
                        "larger-than-necessary number of inputs being used. Always enabled for wallets with "
                        "\"avoid_reuse\" enabled, otherwise default: 0."},
        {.key = "changetype", .category = "Wallet", .label = "Change Address Type", .inputType = T::dropdown,
         .options = addressTypes,
         .description = "What type of change to use (\"legacy\", \"p2sh-segwit\", \"bech32\", or \"bech32m\"). "
                        "Default is \"legacy\" when -addresstype=legacy, else it is an implementation detail."},
        {.key = "keypool", .category = "Wallet", .label = "Key Pool Size", .inputType = T::number,
         .defaultValue = i(1000), .min = 1,
         .description = "Set key pool size to <n> (default: 1000). Warning: Smaller sizes may increase the risk of "
                        "losing funds when restoring from an old backup, if none of the addresses in the original "
                        "keypool have been used."},
        {.key = "fallbackfee", .category = "Wallet", .label = "Fallback Fee Rate", .inputType = T::bitcoinAmount,
         .useful = true, .defaultValue = d(0.0), .unit = "BTC/kvB",
         .description = "A fee rate (in BTC/kvB) that will be used when fee estimation has insufficient data. 0 to "
                        "entirely disable the fallbackfee feature. (default: 0.00)"},
        {.key = "paytxfee", .category = "Wallet", .label = "Transaction Fee Rate", .inputType = T::bitcoinAmount,
         .defaultValue = d(0.0), .unit = "BTC/kvB",
         .description = "Fee rate (in BTC/kvB) to add to transactions you send (default: 0.00)"},
        {.key = "mintxfee", .category = "Wallet", .label = "Minimum TX Fee", .inputType = T::bitcoinAmount,
         .defaultValue = d(0.00001), .unit = "BTC/kvB",
         .description = "Fee rates (in BTC/kvB) smaller than this are considered zero fee for transaction creation "
                        "(default: 0.00001)"},
        {.key = "walletdir", .category = "Wallet", .label = "Wallet Directory", .inputType = T::directory,
         .description = "Specify directory to hold wallets (default: <datadir>/wallets if it exists, otherwise "
                        "<datadir>)"},
        {.key = "disablewallet", .category = "Wallet", .label = "Disable Wallet", .inputType = T::boolean,
         .defaultValue = b(false),
         .description = "Do not load the wallet and disable wallet RPC calls"},
        {.key = "zmqpubsequence", .category = "ZeroMQ", .label = "ZMQ Sequence", .inputType = T::network,
         .description = "Enable publish hash block and tx sequence in <address>"},
        {.key = "zmqpubhashblock", .category = "ZeroMQ", .label = "ZMQ Hash Block", .inputType = T::network,
         .description = "Enable publish hash block in <address>"},
        {.key = "zmqpubrawtx", .category = "ZeroMQ", .label = "ZMQ Raw Transaction", .inputType = T::network,
         .description = "Enable publish raw transaction in <address>"},
        {.key = "zmqpubrawblock", .category = "ZeroMQ", .label = "ZMQ Raw Block", .inputType = T::network,
         .description = "Enable publish raw block in <address>"},
        {.key = "zmqpubhashtx", .category = "ZeroMQ", .label = "ZMQ Hash Transaction", .inputType = T::network,
         .description = "Enable publish hash transaction in <address>"},
        {.key = "server", .category = "RPC Server", .label = "RPC Server", .inputType = T::boolean, .useful = true,
         .defaultValue = b(false),
         .description = "Accept command line and JSON-RPC commands"},
        {.key = "rpcuser", .category = "RPC Server", .label = "RPC Username", .inputType = T::text, .useful = true,
         .description = "Username for JSON-RPC connections"},
        {.key = "rpcpassword", .category = "RPC Server", .label = "RPC Password", .inputType = T::text,
         .useful = true,
         .description = "Password for JSON-RPC connections"},
        {.key = "rpcport", .category = "RPC Server", .label = "RPC Port", .inputType = T::number, .useful = true,
         .defaultValue = i(8332), .min = 1, .max = 65535,
         .description = "Listen for JSON-RPC connections on <port> (default: 8332, testnet3: 18332, testnet4: 48332, "
                        "signet: 38332, regtest: 18443)"},
        {.key = "rpcbind", .category = "RPC Server", .label = "RPC Bind Address", .inputType = T::network,
         .description = "Bind to given address to listen for JSON-RPC connections. Do not expose the RPC server to "
                        "untrusted networks such as the public internet! This option is ignored unless -rpcallowip "
                        "is also passed. Port is optional and overrides -rpcport. Use [host]:port notation for IPv6. "
                        "This option can be specified multiple times (default: 127.0.0.1 and ::1 i.e., localhost)"},
        {.key = "rpcallowip", .category = "RPC Server", .label = "RPC Allow IP", .inputType = T::network,
         .description = "Allow JSON-RPC connections from specified source. Valid values for <ip> are a single IP "
                        "(e.g. 1.2.3.4), a network/netmask (e.g. 1.2.3.4/255.255.255.0), a network/CIDR (e.g. "
                        "1.2.3.4/24), all ipv4 (0.0.0.0/0), or all ipv6 (::/0). This option can be specified "
                        "multiple times"},
        {.key = "rest", .category = "RPC Server", .label = "REST API", .inputType = T::boolean, .useful = true,
         .defaultValue = b(false),
         .description = "Accept public REST requests (default: 0)"},
        {.key = "rpcthreads", .category = "RPC Server", .label = "RPC Threads", .inputType = T::number,
         .defaultValue = i(16), .min = 1,
         .description = "Set the number of threads to service RPC calls (default: 16)"},
        {.key = "chain", .category = "Chain Selection", .label = "Blockchain Network", .inputType = T::dropdown,
         .useful = true, .defaultValue = s("main"),
         .options = QStringList{"main", "test", "testnet4", "signet", "regtest"},
         .description = "Use the chain <chain> (default: main). Allowed values: main, test, testnet4, signet, regtest"},
        {.key = "testnet", .category = "Chain Selection", .label = "Testnet3", .inputType = T::boolean,
         .defaultValue = b(false),
         .description = "Use the testnet3 chain. Equivalent to -chain=test. Support for testnet3 is deprecated and "
                        "will be removed in an upcoming release. Consider moving to testnet4 now by using -testnet4."},
        {.key = "testnet4", .category = "Chain Selection", .label = "Testnet4", .inputType = T::boolean,
         .defaultValue = b(false),
         .description = "Use the testnet4 chain. Equivalent to -chain=testnet4."},
        {.key = "signet", .category = "Chain Selection", .label = "Signet", .inputType = T::boolean, .useful = true,
         .defaultValue = b(false),
         .description = "Use the signet chain. Equivalent to -chain=signet. Note that the network is defined by the "
                        "-signetchallenge parameter"},
        {.key = "regtest", .category = "Chain Selection", .label = "Regtest", .inputType = T::boolean,
         .defaultValue = b(false),
         .description = "Enter regression test mode, which uses a special chain in which blocks can be solved "
                        "instantly. This is intended for regression testing tools and app development. Equivalent to "
                        "-chain=regtest."},
        {.key = "signetchallenge", .category = "Chain Selection", .label = "Signet Challenge", .inputType = T::text,
         .description = "Blocks must satisfy the given script to be considered valid (only for signet networks; "
                        "defaults to the global default signet test network challenge)"},
        {.key = "minrelaytxfee", .category = "Node Relay", .label = "Min Relay TX Fee",
         .inputType = T::bitcoinAmount, .defaultValue = d(0.000001), .unit = "BTC/kvB",
         .description = "Fees (in BTC/kvB) smaller than this are considered zero fee for relaying, mining and "
                        "transaction creation (default: 0.000001)"},
        {.key = "datacarrier", .category = "Node Relay", .label = "Data Carrier", .inputType = T::boolean,
         .defaultValue = b(true),
         .description = "Relay and mine data carrier transactions (default: 1)"},
        {.key = "bytespersigop", .category = "Node Relay", .label = "Bytes Per Sigop", .inputType = T::number,
         .defaultValue = i(20), .min = 1,
         .description = "Equivalent bytes per sigop in transactions for relay and mining (default: 20)"},
        {.key = "blockmaxweight", .category = "Block Creation", .label = "Block Max Weight", .inputType = T::number,
         .defaultValue = i(4000000), .min = 1,
         .description = "Set maximum BIP141 block weight (default: 4000000)"},
        {.key = "blockmintxfee", .category = "Block Creation", .label = "Block Min TX Fee",
         .inputType = T::bitcoinAmount, .defaultValue = d(0.00000001), .unit = "BTC/kvB",
         .description = "Set lowest fee rate (in BTC/kvB) for transactions to be included in block creation. "
                        "(default: 0.00000001)"},
        {.key = "alertnotify", .category = "General", .label = "Alert Notify Command", .inputType = T::command,
         .description = "Execute command when an alert is raised (%s in cmd is replaced by message)"},
        {.key = "blocknotify", .category = "General", .label = "Block Notify Command", .inputType = T::command,
         .description = "Execute command when the best block changes (%s in cmd is replaced by block hash)"},
        {.key = "startupnotify", .category = "General", .label = "Startup Notify Command", .inputType = T::command,
         .description = "Execute command on startup."},
        {.key = "shutdownnotify", .category = "General", .label = "Shutdown Notify Command",
         .inputType = T::command,
         .description = "Execute command immediately before beginning shutdown. The need for shutdown may be urgent, "
                        "so be careful not to delay it long (if the command doesn't require interaction with the "
                        "server, consider having it fork into the background)."},
        {.key = "reindex", .category = "General", .label = "Reindex Blockchain", .inputType = T::boolean,
         .defaultValue = b(false),
         .description = "If enabled, wipe chain state and block index, and rebuild them from blk*.dat files on disk. "
                        "Also wipe and rebuild other optional indexes that are active. If an assumeutxo snapshot was "
                        "loaded, its chainstate will be wiped as well. The snapshot can then be reloaded via RPC."},
        {.key = "loadblock", .category = "General", .label = "Load Block File", .inputType = T::file,
         .description = "Imports blocks from external file on startup"},
        {.key = "settings", .category = "General", .label = "Settings File", .inputType = T::file,
         .defaultValue = s("settings.json"),
         .description = "Specify path to dynamic settings data file. Can be disabled with -nosettings. File is "
                        "written at runtime and not meant to be edited by users (use bitcoin.conf instead for custom "
                        "settings). Relative paths will be prefixed by datadir location. (default: settings.json)"},
        {.key = "includeconf", .category = "General", .label = "Include Config File", .inputType = T::file,
         .description = "Specify additional configuration file, relative to the -datadir path (only useable from "
                        "configuration file, not command line)"},
        {.key = "allowignoredconf", .category = "General", .label = "Allow Ignored Config", .inputType = T::boolean,
         .defaultValue = b(false),
         .description = "For backwards compatibility, treat an unused bitcoin.conf file in the datadir as a warning, "
                        "not an error."},
        {.key = "blockreconstructionextratxn", .category = "General", .label = "Block Reconstruction Extra Txn",
         .inputType = T::number, .defaultValue = i(100), .min = 0,
         .description = "Extra transactions to keep in memory for compact block reconstructions (default: 100)"},
        {.key = "blocksxor", .category = "General", .label = "Blocks XOR", .inputType = T::boolean,
         .defaultValue = b(true),
         .description = "Whether an XOR-key applies to blocksdir *.dat files. The created XOR-key will be zeros for "
                        "an existing blocksdir or when `-blocksxor=0` is set, and random for a freshly initialized "
                        "blocksdir. (default: 1)"},
        {.key = "daemonwait", .category = "General", .label = "Daemon Wait", .inputType = T::boolean,
         .defaultValue = b(false),
         .description = "Wait for initialization to be finished before exiting. This implies -daemon (default: 0)"},
        {.key = "persistmempoolv1", .category = "General", .label = "Persist Mempool V1", .inputType = T::boolean,
         .defaultValue = b(false),
         .description = "Whether a mempool.dat file created by -persistmempool or the savemempool RPC will be "
                        "written in the legacy format (version 1) or the current format (version 2). This temporary "
                        "option will be removed in the future. (default: 0)"},
        {.key = "reindex-chainstate", .category = "General", .label = "Reindex Chainstate", .inputType = T::boolean,
         .defaultValue = b(false),
         .description = "If enabled, wipe chain state, and rebuild it from blk*.dat files on disk. If an assumeutxo "
                        "snapshot was loaded, its chainstate will be wiped as well. The snapshot can then be "
                        "reloaded via RPC."},
        {.key = "persistmempool", .category = "General", .label = "Persist Mempool", .inputType = T::boolean,
         .defaultValue = b(true),
         .description = "Whether to save the mempool on shutdown and load on restart (default: 1)"},
        {.key = "mempoolexpiry", .category = "General", .label = "Mempool Expiry", .inputType = T::number,
         .defaultValue = i(336), .unit = "hours", .min = 1,
         .description = "Do not keep transactions in the mempool longer than <n> hours (default: 336)"},
        {.key = "maxorphantx", .category = "General", .label = "Max Orphan Transactions", .inputType = T::number,
         .defaultValue = i(100), .min = 0,
         .description = "Keep at most <n> unconnectable transactions in memory (default: 100)"},
        {.key = "blocksonly", .category = "General", .label = "Blocks Only", .inputType = T::boolean,
         .defaultValue = b(false),
         .description = "Whether to reject transactions from network peers. Disables automatic broadcast and "
                        "rebroadcast of transactions, unless the source peer has the 'forcerelay' permission. RPC "
                        "transactions are not affected. (default: 0)"},
        {.key = "coinstatsindex", .category = "General", .label = "Coin Stats Index", .inputType = T::boolean,
         .defaultValue = b(false),
         .description = "Maintain coinstats index used by the gettxoutsetinfo RPC (default: 0)"},
        {.key = "blockfilterindex", .category = "General", .label = "Block Filter Index", .inputType = T::dropdown,
         .defaultValue = s("0"), .options = QStringList{"0", "1", "basic"},
         .description = "Maintain an index of compact filters by block (default: 0, values: basic). If <type> is not "
                        "supplied or if <type> = 1, indexes for all known types are enabled."},
        {.key = "seednode", .category = "Connection", .label = "Seed Node", .inputType = T::ipAddress,
         .description = "Connect to a node to retrieve peer addresses, and disconnect. This option can be specified "
                        "multiple times to connect to multiple nodes. During startup, seednodes will be tried before "
                        "dnsseeds."},
        {.key = "timeout", .category = "Connection", .label = "Connection Timeout", .inputType = T::number,
         .defaultValue = i(5000), .unit = "ms", .min = 1,
         .description = "Specify socket connection timeout in milliseconds. If an initial attempt to connect is "
                        "unsuccessful after this amount of time, drop it (minimum: 1, default: 5000)"},
        {.key = "maxreceivebuffer", .category = "Connection", .label = "Max Receive Buffer", .inputType = T::number,
         .defaultValue = i(5000), .unit = "KB", .min = 1,
         .description = "Maximum per-connection receive buffer, <n>*1000 bytes (default: 5000)"},
        {.key = "maxsendbuffer", .category = "Connection", .label = "Max Send Buffer", .inputType = T::number,
         .defaultValue = i(1000), .unit = "KB", .min = 1,
         .description = "Maximum per-connection memory usage for the send buffer, <n>*1000 bytes (default: 1000)"},
        {.key = "maxuploadtarget", .category = "Connection", .label = "Max Upload Target", .inputType = T::number,
         .defaultValue = i(0), .unit = "MB", .min = 0,
         .description = "Tries to keep outbound traffic under the given target per 24h. Limit does not apply to "
                        "peers with 'download' permission or blocks created within past week. 0 = no limit (default: "
                        "0M). Optional suffix units [k|K|m|M|g|G|t|T] (default: M). Lowercase is 1000 base while "
                        "uppercase is 1024 base"},
        {.key = "bantime", .category = "Connection", .label = "Ban Time", .inputType = T::number,
         .defaultValue = i(86400), .unit = "seconds", .min = 1,
         .description = "Default duration (in seconds) of manually configured bans (default: 86400)"},
        {.key = "fixedseeds", .category = "Connection", .label = "Fixed Seeds", .inputType = T::boolean,
         .defaultValue = b(true),
         .description = "Allow fixed seeds if DNS seeds don't provide peers (default: 1)"},
        {.key = "forcednsseed", .category = "Connection", .label = "Force DNS Seed", .inputType = T::boolean,
         .defaultValue = b(false),
         .description = "Always query for peer addresses via DNS lookup (default: 0)"},
        {.key = "onlynet", .category = "Connection", .label = "Only Network", .inputType = T::dropdown,
         .options = QStringList{"ipv4", "ipv6", "onion", "i2p", "cjdns"},
         .description = "Make automatic outbound connections only to network <net> (ipv4, ipv6, onion, i2p, cjdns). "
                        "Inbound and manual connections are not affected by this option. It can be specified "
                        "multiple times to allow multiple networks."},
        {.key = "onion", .category = "Connection", .label = "Tor Proxy", .inputType = T::network,
         .description = "Use separate SOCKS5 proxy to reach peers via Tor onion services, set -noonion to disable "
                        "(default: -proxy). May be a local file path prefixed with 'unix:'."},
        {.key = "listenonion", .category = "Connection", .label = "Listen on Onion", .inputType = T::boolean,
         .defaultValue = b(true),
         .description = "Automatically create Tor onion service (default: 1)"},
        {.key = "torcontrol", .category = "Connection", .label = "Tor Control", .inputType = T::network,
         .description = "Tor control host and port to use if onion listening enabled (default: 127.0.0.1:9051). If "
                        "no port is specified, the default port of 9051 will be used."},
        {.key = "torpassword", .category = "Connection", .label = "Tor Password", .inputType = T::text,
         .description = "Tor control port password (default: empty)"},
        {.key = "i2psam", .category = "Connection", .label = "I2P SAM Proxy", .inputType = T::network,
         .description = "I2P SAM proxy to reach I2P peers and accept I2P connections (default: none)"},
        {.key = "networkactive", .category = "Connection", .label = "Network Active", .inputType = T::boolean,
         .defaultValue = b(true),
         .description = "Enable all P2P network activity (default: 1). Can be changed by the setnetworkactive RPC "
                        "command"},
        {.key = "whitelist", .category = "Connection", .label = "Whitelist", .inputType = T::network,
         .description = "Add permission flags to the peers using the given IP address (e.g. 1.2.3.4) or CIDR-notated "
                        "network (e.g. 1.2.3.0/24). Uses the same permissions as -whitebind. Additional flags \"in\" "
                        "and \"out\" control whether permissions apply to incoming connections and/or manual "
                        "(default: incoming only). Can be specified multiple times."},
        {.key = "whitebind", .category = "Connection", .label = "White Bind", .inputType = T::network,
         .description = "Bind to the given address and add permission flags to the peers connecting to it. Use "
                        "[host]:port notation for IPv6. Allowed permissions: bloomfilter (allow requesting BIP37 "
                        "filtered blocks and transactions), noban (do not ban for misbehavior; implies download), "
                        "forcerelay (relay transactions that are already in the mempool; implies relay), relay "
                        "(relay even in -blocksonly mode, and unlimited transaction announcements), mempool (allow "
                        "requesting BIP35 mempool contents), download (allow getheaders during IBD, no disconnect "
                        "after maxuploadtarget limit), addr (responses to GETADDR avoid hitting the cache and "
                        "contain random records with the most up-to-date info). Specify multiple permissions "
                        "separated by commas (default: download,noban,mempool,relay). Can be specified multiple "
                        "times."},
        {.key = "asmap", .category = "Connection", .label = "AS Map", .inputType = T::file,
         .defaultValue = s("ip_asn.map"),
         .description = "Specify asn mapping used for bucketing of the peers (default: ip_asn.map). Relative paths "
                        "will be prefixed by the net-specific datadir location."},
        {.key = "cjdnsreachable", .category = "Connection", .label = "CJDNS Reachable", .inputType = T::boolean,
         .defaultValue = b(false),
         .description = "If set, then this host is configured for CJDNS (connecting to fc00::/8 addresses would lead "
                        "us to the CJDNS network, see doc/cjdns.md) (default: 0)"},
        {.key = "i2pacceptincoming", .category = "Connection", .label = "I2P Accept Incoming",
         .inputType = T::boolean, .defaultValue = b(true),
         .description = "Whether to accept inbound I2P connections (default: 1). Ignored if -i2psam is not set. "
                        "Listening for inbound I2P connections is done through the SAM proxy, not by binding to a "
                        "local address and port."},
        {.key = "natpmp", .category = "Connection", .label = "NAT-PMP", .inputType = T::boolean,
         .defaultValue = b(false),
         .description = "Use PCP or NAT-PMP to map the listening port (default: 0)"},
        {.key = "proxyrandomize", .category = "Connection", .label = "Proxy Randomize", .inputType = T::boolean,
         .defaultValue = b(true),
         .description = "Randomize credentials for every proxy connection. This enables Tor stream isolation "
                        "(default: 1)"},
        {.key = "v2transport", .category = "Connection", .label = "V2 Transport", .inputType = T::boolean,
         .defaultValue = b(true),
         .description = "Support v2 transport (default: 1)"},
        {.key = "wallet", .category = "Wallet", .label = "Wallet Path", .inputType = T::file,
         .description = "Specify wallet path to load at startup. Can be used multiple times to load multiple "
                        "wallets. Path is to a directory containing wallet data and log files. If the path is not "
                        "absolute, it is interpreted relative to <walletdir>. This only loads existing wallets and "
                        "does not create new ones. For backwards compatibility this also accepts names of existing "
                        "top-level data files in <walletdir>."},
        {.key = "walletnotify", .category = "Wallet", .label = "Wallet Notify Command", .inputType = T::command,
         .description = "Execute command when a wallet transaction changes. %s in cmd is replaced by TxID, %w is "
                        "replaced by wallet name, %b is replaced by the hash of the block including the transaction "
                        "(set to 'unconfirmed' if the transaction is not included) and %h is replaced by the block "
                        "height (-1 if not included). %w is not currently implemented on windows. On systems where "
                        "%w is supported, it should NOT be quoted because this would break shell escaping used to "
                        "invoke the command."},
        {.key = "walletbroadcast", .category = "Wallet", .label = "Wallet Broadcast", .inputType = T::boolean,
         .defaultValue = b(true),
         .description = "Make the wallet broadcast transactions (default: 1)"},
        {.key = "walletrbf", .category = "Wallet", .label = "Wallet RBF", .inputType = T::boolean,
         .defaultValue = b(true),
         .description = "Send transactions with full-RBF opt-in enabled (RPC only, default: 1)"},
        {.key = "spendzeroconfchange", .category = "Wallet", .label = "Spend Zero Conf Change",
         .inputType = T::boolean, .defaultValue = b(true),
         .description = "Spend unconfirmed change when sending transactions (default: 1)"},
        {.key = "txconfirmtarget", .category = "Wallet", .label = "TX Confirm Target", .inputType = T::number,
         .defaultValue = i(6), .unit = "blocks", .min = 1,
         .description = "If paytxfee is not set, include enough fee so transactions begin confirmation on average "
                        "within n blocks (default: 6)"},
        {.key = "consolidatefeerate", .category = "Wallet", .label = "Consolidate Fee Rate",
         .inputType = T::bitcoinAmount, .defaultValue = d(0.0001), .unit = "BTC/kvB",
         .description = "The maximum feerate (in BTC/kvB) at which transaction building may use more inputs than "
                        "strictly necessary so that the wallet's UTXO pool can be reduced (default: 0.0001)."},
        {.key = "discardfee", .category = "Wallet", .label = "Discard Fee", .inputType = T::bitcoinAmount,
         .defaultValue = d(0.0001), .unit = "BTC/kvB",
         .description = "The fee rate (in BTC/kvB) that indicates your tolerance for discarding change by adding it "
                        "to the fee (default: 0.0001). Note: An output is discarded if it is dust at this rate, but "
                        "we will always discard up to the dust relay fee and a discard fee above that is limited by "
                        "the fee estimate for the longest target"},
        {.key = "maxapsfee", .category = "Wallet", .label = "Max APS Fee", .inputType = T::bitcoinAmount,
         .defaultValue = d(0.0), .unit = "BTC",
         .description = "Spend up to this amount in additional (absolute) fees (in BTC) if it allows the use of "
                        "partial spend avoidance (default: 0.00)"},
        {.key = "signer", .category = "Wallet", .label = "External Signer", .inputType = T::command,
         .description = "External signing tool, see doc/external-signer.md"},
        {.key = "rpcauth", .category = "RPC Server", .label = "RPC Auth", .inputType = T::text,
         .description = "Username and HMAC-SHA-256 hashed password for JSON-RPC connections. The field <userpw> "
                        "comes in the format: <USERNAME>:<SALT>$<HASH>. A canonical python script is included in "
                        "share/rpcauth. The client then connects normally using the "
                        "rpcuser=<USERNAME>/rpcpassword=<PASSWORD> pair of arguments. This option can be specified "
                        "multiple times"},
        {.key = "rpccookiefile", .category = "RPC Server", .label = "RPC Cookie File", .inputType = T::file,
         .description = "Location of the auth cookie. Relative paths will be prefixed by a net-specific datadir "
                        "location. (default: data dir)"},
        {.key = "rpcwhitelist", .category = "RPC Server", .label = "RPC Whitelist", .inputType = T::text,
         .description = "Set a whitelist to filter incoming RPC calls for a specific user. The field <whitelist> "
                        "comes in the format: <USERNAME>:<rpc 1>,<rpc 2>,...,<rpc n>. If multiple whitelists are set "
                        "for a given user, they are set-intersected. See -rpcwhitelistdefault documentation for "
                        "information on default whitelist behavior."},
        {.key = "rpccookieperms", .category = "RPC Server", .label = "RPC Cookie Permissions",
         .inputType = T::dropdown, .defaultValue = s("owner"), .options = QStringList{"owner", "group", "all"},
         .description = "Set permissions on the RPC auth cookie file so that it is readable by [owner|group|all] "
                        "(default: owner [via umask 0077])"},
        {.key = "rpcwhitelistdefault", .category = "RPC Server", .label = "RPC Whitelist Default",
         .inputType = T::boolean, .defaultValue = b(false),
         .description = "Sets default behavior for rpc whitelisting. Unless rpcwhitelistdefault is set to 0, if any "
                        "-rpcwhitelist is set, the rpc server acts as if all rpc users are subject to "
                        "empty-unless-otherwise-specified whitelists. If rpcwhitelistdefault is set to 1 and no "
                        "-rpcwhitelist is set, rpc server acts as if all rpc users are subject to empty whitelists."},
        {.key = "zmqpubhashblockhwm", .category = "ZeroMQ", .label = "ZMQ Hash Block HWM", .inputType = T::number,
         .defaultValue = i(1000), .min = 1,
         .description = "Set publish hash block outbound message high water mark (default: 1000)"},
        {.key = "zmqpubhashtxhwm", .category = "ZeroMQ", .label = "ZMQ Hash TX HWM", .inputType = T::number,
         .defaultValue = i(1000), .min = 1,
         .description = "Set publish hash transaction outbound message high water mark (default: 1000)"},
        {.key = "zmqpubrawblockhwm", .category = "ZeroMQ", .label = "ZMQ Raw Block HWM", .inputType = T::number,
         .defaultValue = i(1000), .min = 1,
         .description = "Set publish raw block outbound message high water mark (default: 1000)"},
        {.key = "zmqpubrawtxhwm", .category = "ZeroMQ", .label = "ZMQ Raw TX HWM", .inputType = T::number,
         .defaultValue = i(1000), .min = 1,
         .description = "Set publish raw transaction outbound message high water mark (default: 1000)"},
        {.key = "zmqpubsequencehwm", .category = "ZeroMQ", .label = "ZMQ Sequence HWM", .inputType = T::number,
         .defaultValue = i(1000), .min = 1,
         .description = "Set publish hash sequence message high water mark (default: 1000)"},
        {.key = "signetblocktime", .category = "Chain Selection", .label = "Signet Block Time",
         .inputType = T::number, .defaultValue = i(600), .unit = "seconds", .min = 1,
         .description = "Target block interval in seconds that the signet's blocks are mined at, only valid for "
                        "custom signet networks (default: 600)"},
        {.key = "signetseednode", .category = "Chain Selection", .label = "Signet Seed Node",
         .inputType = T::ipAddress,
         .description = "Specify a seed node for the signet network, in the hostname[:port] format, e.g. "
                        "sig.net:1234 (may be used multiple times to specify multiple seed nodes; defaults to the "
                        "global default signet test network seed node(s))"},
        {.key = "datacarriersize", .category = "Node Relay", .label = "Data Carrier Size", .inputType = T::number,
         .defaultValue = i(4000000), .unit = "bytes", .min = 1,
         .description = "Relay and mine transactions whose data-carrying raw scriptPubKeys in aggregate have this "
                        "size or less, allowing multiple outputs (default: 4000000)"},
        {.key = "permitbaremultisig", .category = "Node Relay", .label = "Permit Bare Multisig",
         .inputType = T::boolean, .defaultValue = b(true),
         .description = "Relay transactions creating non-P2SH multisig outputs (default: 1)"},
        {.key = "whitelistforcerelay", .category = "Node Relay", .label = "Whitelist Force Relay",
         .inputType = T::boolean, .defaultValue = b(false),
         .description = "Add 'forcerelay' permission to whitelisted peers with default permissions. This will relay "
                        "transactions even if the transactions were already in the mempool. (default: 0)"},
        {.key = "whitelistrelay", .category = "Node Relay", .label = "Whitelist Relay", .inputType = T::boolean,
         .defaultValue = b(true),
         .description = "Add 'relay' permission to whitelisted peers with default permissions. This will accept "
                        "relayed transactions even when not relaying transactions (default: 1)"},
        {.key = "peerblockfilters", .category = "Node Relay", .label = "Peer Block Filters",
         .inputType = T::boolean, .defaultValue = b(false),
         .description = "Serve compact block filters to peers per BIP 157 (default: 0)"},
        {.key = "peerbloomfilters", .category = "Node Relay", .label = "Peer Bloom Filters",
         .inputType = T::boolean, .defaultValue = b(false),
         .description = "Support filtering of blocks and transaction with bloom filters (default: 0)"},
        {.key = "blockreservedweight", .category = "Block Creation", .label = "Block Reserved Weight",
         .inputType = T::number, .defaultValue = i(8000), .min = 0,
         .description = "Reserve space for the fixed-size block header plus the largest coinbase transaction the "
                        "mining software may add to the block. (default: 8000)."},
        {.key = "debug", .category = "Debugging", .label = "Debug Categories", .inputType = T::text,
         .description = "Output debug and trace logging (default: -nodebug, supplying <category> is optional). If "
                        "<category> is not supplied or if <category> is 1 or \"all\", output all debug logging. If "
                        "<category> is 0 or \"none\", any other categories are ignored. Other valid values for "
                        "<category> are: addrman, bench, blockstorage, cmpctblock, coindb, estimatefee, http, i2p, "
                        "ipc, leveldb, libevent, mempool, mempoolrej, net, proxy, prune, qt, rand, reindex, rpc, "
                        "scan, selectcoins, tor, txpackages, txreconciliation, validation, walletdb, zmq. This "
                        "option can be specified multiple times to output multiple categories."},
        {.key = "debugexclude", .category = "Debugging", .label = "Debug Exclude", .inputType = T::text,
         .description = "Exclude debug and trace logging for a category. Can be used in conjunction with -debug=1 to "
                        "output debug and trace logging for all categories except the specified category. This "
                        "option can be specified multiple times to exclude multiple categories. This takes priority "
                        "over \"-debug\""},
        {.key = "printtoconsole", .category = "Debugging", .label = "Print To Console", .inputType = T::boolean,
         .defaultValue = b(true),
         .description = "Send trace/debug info to console (default: 1 when no -daemon. To disable logging to file, "
                        "set -nodebuglogfile)"},
        {.key = "logips", .category = "Debugging", .label = "Log IP Addresses", .inputType = T::boolean,
         .defaultValue = b(false),
         .description = "Include IP addresses in debug output (default: 0)"},
        {.key = "logtimestamps", .category = "Debugging", .label = "Log Timestamps", .inputType = T::boolean,
         .defaultValue = b(true),
         .description = "Prepend debug output with timestamp (default: 1)"},
        {.key = "shrinkdebugfile", .category = "Debugging", .label = "Shrink Debug File", .inputType = T::boolean,
         .defaultValue = b(true),
         .description = "Shrink debug.log file on client startup (default: 1 when no -debug)"},
        {.key = "loglevelalways", .category = "Debugging", .label = "Log Level Always", .inputType = T::boolean,
         .defaultValue = b(false),
         .description = "Always prepend a category and level (default: 0)"},
        {.key = "logsourcelocations", .category = "Debugging", .label = "Log Source Locations",
         .inputType = T::boolean, .defaultValue = b(false),
         .description = "Prepend debug output with name of the originating source location (source file, line number "
                        "and function name) (default: 0)"},
        {.key = "logthreadnames", .category = "Debugging", .label = "Log Thread Names", .inputType = T::boolean,
         .defaultValue = b(false),
         .description = "Prepend debug output with name of the originating thread (default: 0)"},
        {.key = "debuglogfile", .category = "Debugging", .label = "Debug Log File", .inputType = T::file,
         .defaultValue = s("debug.log"),
         .description = "Specify location of debug log file (default: debug.log). Relative paths will be prefixed by "
                        "a net-specific datadir location. Pass -nodebuglogfile to disable writing the log to a file."},
        {.key = "maxtxfee", .category = "Debugging", .label = "Max TX Fee", .inputType = T::bitcoinAmount,
         .defaultValue = d(0.1), .unit = "BTC",
         .description = "Maximum total fees (in BTC) to use in a single wallet transaction; setting this too low may "
                        "abort large transactions (default: 0.10)"},
        {.key = "uacomment", .category = "Debugging", .label = "User Agent Comment", .inputType = T::text,
         .description = "Append comment to the user agent string"},
    };
    // clang-format on
}

} // namespace

// Hands out the table itself and not a copy, in the order the rows are written. Callers may keep
// the reference, or a pointer to a row, since the list is const and nothing here replaces it. A
// caller that needs another order or a filtered set should work on its own QList: copying is cheap
// because QList shares its data until one side is modified, and the modified copy then separates
// from the table.
const QList<BitcoinConfigOption> &BitcoinConfigOptions::all() {
    // Built by the first call and not at program start, so code that runs during static
    // initialisation can use the table as well. The language runs this initialiser once even when
    // several threads arrive together; the others wait until the list is complete. Later calls
    // skip rows() entirely.
    static const QList<BitcoinConfigOption> table = rows();
    // Because the list is const, a range-for over the result reads the shared data directly and
    // does not trigger the detaching copy that a non-const QList can make.
    return table;
}

// Matches the bare key exactly, case included: "dbcache" finds its row, while "-dbcache" and
// "DbCache" find nothing. The caller therefore strips a leading dash or a section prefix
// beforehand. The result points into the list kept by all(), so it must not be deleted, and it
// stays usable after the call.
const BitcoinConfigOption *BitcoinConfigOptions::find(const QString &key) {
    // Scans in table order and stops at the first match. A second row with the same key would
    // still be listed by all() but never be returned here, so keys have to stay unique when rows
    // are added. The loop variable has to remain a reference: with a copy, the address returned
    // below would point at an object that is gone once the function returns.
    for (const BitcoinConfigOption &o : all())
        if (o.key == key) return &o;
    // An unknown key is an ordinary outcome, so callers must test for null before using the row.
    // Negated spellings are among the unknown ones: the descriptions mention -noconnect and
    // -nosettings, yet only "connect" and "settings" have rows.
    return nullptr;
}
