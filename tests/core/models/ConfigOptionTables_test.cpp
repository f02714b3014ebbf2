/*
 * Pins the contents of two option tables, Bitcoin's and the enforcer's: row counts, some fixed
 * positions, quoted descriptions, and which rows are marked useful or can be edited. The tests
 * read the tables directly, and a shared helper filters rows by text to see what a query would
 * find. Counts and positions are exact, so adding, removing or moving a row in a table means
 * changing the numbers here too.
 */
#include "core/models/BitcoinConfigOptions.h"
#include "core/models/EnforcerConfigOptions.h"
#include "tests/support/QtPrinters.h"

#include <QSet>
#include <gtest/gtest.h>

namespace {

// The query is compared as given with lower-cased text, so pass it in lower case: "RPC" would
// match nothing. A row is added once even if key, label and description all match, and the result
// keeps table order.
template <class Option>
QStringList keysMatching(const QList<Option> &table, const char *query) {
    const QString q = QString::fromLatin1(query);
    QStringList out;
    for (const Option &o : table)
        if (o.key.toLower().contains(q) || o.label.toLower().contains(q) || o.description.toLower().contains(q))
            out.append(o.key);
    return out;
}

TEST(BitcoinConfigOptions, TableShape) {
    const auto &t = BitcoinConfigOptions::all();
    // Stops the test on a wrong count, because the fixed index 68 below needs a table of at least
    // 69 rows.
    ASSERT_EQ(t.size(), 139);
    QSet<QString> keys;
    for (const auto &o : t) {
        SCOPED_TRACE(o.key.toStdString());
        EXPECT_FALSE(keys.contains(o.key));
        keys.insert(o.key);
        EXPECT_FALSE(o.description.isEmpty());
        // Holds in both directions: a dropdown without choices fails, and so does a row of another
        // input type that has them.
        EXPECT_EQ(o.options.has_value(), o.inputType == ConfigInputType::dropdown);
    }
    EXPECT_EQ(t.first().key, "datadir");
    EXPECT_EQ(t.last().key, "uacomment");
    EXPECT_EQ(t[68].key, "reindex-chainstate");
    EXPECT_EQ(BitcoinConfigOptions::find(QStringLiteral("chain"))->options,
              (QStringList{"main", "test", "testnet4", "signet", "regtest"}));
    const auto *par = BitcoinConfigOptions::find(QStringLiteral("par"));
    EXPECT_EQ(par->min, -15);
    EXPECT_EQ(par->max, 15);
    // These three keys must have no row, and find() answers a null pointer for them.
    EXPECT_EQ(BitcoinConfigOptions::find(QStringLiteral("rpcworkqueue")), nullptr);
    EXPECT_EQ(BitcoinConfigOptions::find(QStringLiteral("maxsigcachesize")), nullptr);
    EXPECT_EQ(BitcoinConfigOptions::find(QStringLiteral("acceptnonstdtxn")), nullptr);
}

TEST(BitcoinConfigOptions, QuotedDescriptions) {
    const struct {
        const char *key, *description;
    } cases[] = {
        {"datadir", "Specify data directory"},
        {"daemon", "Run in the background as a daemon and accept commands (default: 0)"},
        {"blocksdir", "Specify directory to hold blocks subdirectory for *.dat files (default: <datadir>)"},
        {"assumevalid", "If this block is in the chain assume that it and its ancestors are valid and potentially "
                        "skip their script verification (0 to verify all)"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(BitcoinConfigOptions::find(QString::fromLatin1(c.key))->description,
                  QString::fromLatin1(c.description));
}

TEST(BitcoinConfigOptions, UsefulRowsAndSearch) {
    QStringList useful;
    for (const auto &o : BitcoinConfigOptions::all())
        if (o.useful) useful.append(o.key);
    // Compared as a list, so the order of the useful rows in the table counts too.
    EXPECT_EQ(useful, (QStringList{"datadir", "txindex", "port", "listen", "addresstype", "fallbackfee", "server",
                                   "rpcuser", "rpcpassword", "rpcport", "rest", "chain", "signet"}));
    // The ten ZeroMQ rows and the debug row, whose help lists zmq as a category.
    const QStringList zmq = keysMatching(BitcoinConfigOptions::all(), "zmq");
    EXPECT_EQ(zmq.size(), 11) << zmq.join(',').toStdString();
    EXPECT_TRUE(zmq.contains("debug"));
}

TEST(EnforcerConfigOptions, TableAndEditableRows) {
    const auto &t = EnforcerConfigOptions::all();
    ASSERT_EQ(t.size(), 30);
    const auto editable = EnforcerConfigOptions::editableOptions();
    ASSERT_EQ(editable.size(), 27);
    // 30 rows against 27 editable ones leaves three out, and none of these three connection keys
    // may appear among the editable.
    for (const auto &o : editable)
        EXPECT_FALSE(o.key == "node-rpc-addr" || o.key == "node-rpc-user" || o.key == "node-rpc-pass");
    EXPECT_EQ(t[19].key, "wallet-esplora-url");
    // 48 is the length of the expected sentence with its full stop, so only the start of a longer
    // description is compared.
    EXPECT_EQ(t[19].description.left(48), "URL of the Esplora server to use for the wallet.");
    EXPECT_TRUE(t[19].description.contains("whatever the published network catalog lists"));
    EXPECT_EQ(t[23].options, (QStringList{"esplora", "electrum", "disabled"}));
    EXPECT_EQ(t[22].description,
              "Skip the periodic wallet sync task. Useful if the wallet is large and periodic syncs are not feasible.");
    // Only hidden rows say "inherited"; "rpc" finds three editable rows.
    EXPECT_TRUE(keysMatching(editable, "inherited").isEmpty());
    // Any substring counts, so the key serve-grpc-addr is found through the "rpc" inside "grpc".
    EXPECT_EQ(keysMatching(editable, "rpc"),
              (QStringList{"node-rpc-cookie-path", "serve-rpc-addr", "serve-grpc-addr"}));
}

} // namespace
