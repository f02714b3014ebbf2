/*
 * Fixes how the option tables are split into groups for the browser and which hint an option's
 * field gives. layoutOptions takes a table and a search text and gives two lists, the useful
 * groups and the full categories, both narrowed by the search. The hint tests turn a single option
 * into its placeholder text. The expected counts and positions belong to the built-in tables, so
 * adding, moving or rewording an option can change them.
 */
#include "ui/pages/configeditors/OptionBrowserLayout.h"

#include "core/models/BitcoinConfigOptions.h"
#include "core/models/EnforcerConfigOptions.h"
#include "tests/support/QtPrinters.h"
#include "ui/pages/configeditors/OptionHints.h"

#include <gtest/gtest.h>

namespace {

QStringList categories(const QList<OptionGroup> &groups) {
    QStringList out;
    for (const auto &g : groups) out.append(g.category);
    return out;
}

// A group holds row numbers, not options, so this must get the same table that was laid out. With
// another table the numbers would point at the wrong options or past its end.
template <class Option>
QStringList keys(const QList<Option> &table, const OptionGroup &group) {
    QStringList out;
    for (int i : group.rows) out.append(table[i].key);
    return out;
}

TEST(OptionBrowserLayout, BitcoinTableWithoutASearch) {
    const auto &table = BitcoinConfigOptions::all();
    const OptionBrowserLayout l = layoutOptions(table, QString());
    EXPECT_EQ(categories(l.useful), (QStringList{"General", "Connection", "Wallet", "RPC Server", "Chain Selection"}));
    EXPECT_EQ(keys(table, l.useful[3]), (QStringList{"server", "rpcuser", "rpcpassword", "rpcport", "rest"}));
    // The categories are in alphabetical order, while the useful groups above keep an order of
    // their own.
    EXPECT_EQ(categories(l.categories), (QStringList{"Block Creation", "Chain Selection", "Connection", "Debugging",
                                                     "General", "Node Relay", "RPC Server", "Wallet", "ZeroMQ"}));
    QList<qsizetype> counts;
    for (const auto &g : l.categories) counts.append(g.rows.size());
    // The counts stand in the same order as the category names above: 3 for Block Creation, 32 for
    // Connection, 10 for ZeroMQ. A new option raises one of them.
    EXPECT_EQ(counts, (QList<qsizetype>{3, 6, 32, 12, 29, 9, 8, 17, 10}));
    const QStringList general = keys(table, l.categories[4]);
    // A key that begins another comes directly before it.
    EXPECT_EQ(general.indexOf("reindex") + 1, general.indexOf("reindex-chainstate"));
    const QStringList zmq = keys(table, l.categories[8]);
    EXPECT_EQ(zmq.indexOf("zmqpubhashblock") + 1, zmq.indexOf("zmqpubhashblockhwm"));
}

TEST(OptionBrowserLayout, SearchMatchesKeyLabelOrDescription) {
    const auto &table = BitcoinConfigOptions::all();
    int found = 0;
    for (const auto &g : layoutOptions(table, "ZMQ").categories) found += int(g.rows.size());
    // One more than the 10 rows of the ZeroMQ category, so the search also finds an option filed
    // under another category.
    EXPECT_EQ(found, 11);
    // A word only the help text holds.
    const OptionBrowserLayout l = layoutOptions(table, "getrawtransaction");
    // Of the five useful groups one is left: a group without a match is dropped, not kept empty.
    ASSERT_EQ(l.useful.size(), 1);
    EXPECT_EQ(keys(table, l.useful[0]), QStringList{"txindex"});
    EXPECT_TRUE(layoutOptions(table, "no-such-option-anywhere").isEmpty());
}

TEST(OptionBrowserLayout, EnforcerEditableRows) {
    const auto table = EnforcerConfigOptions::editableOptions();
    const OptionBrowserLayout l = layoutOptions(table, QString());
    EXPECT_EQ(categories(l.useful), (QStringList{"General", "Wallet"}));
    EXPECT_EQ(keys(table, l.useful[1]), (QStringList{"wallet-esplora-url", "wallet-sync-source"}));
    QStringList counted;
    for (const auto &g : l.categories) counted.append(g.category + " " + QString::number(g.rows.size()));
    // These are 23 rows, while the full enforcer table goes at least up to index 29: options that
    // cannot be edited here get no row.
    EXPECT_EQ(counted, (QStringList{"Advanced 1", "General 1", "Logging 6", "Node RPC 3", "Server 2", "Signet Miner 4",
                                    "Wallet 6"}));
}

// An option with a default shows "Default: " with its value and unit. One without shows "Enter "
// and its label in lower case.
TEST(OptionHints, FieldsShowTheirDefault) {
    auto bitcoin = [](const char *key) {
        // The result of find() is dereferenced at once, so every key used below has to be in the
        // table.
        return OptionHints::bitcoinHint(*BitcoinConfigOptions::find(QString::fromLatin1(key)));
    };
    EXPECT_EQ(bitcoin("dbcache"), "Default: 450 MiB");
    // Thousands are set apart by spaces. Small amounts, as in the next check, are written out in
    // full and not as a power of ten.
    EXPECT_EQ(bitcoin("blockmaxweight"), "Default: 4 000 000");
    EXPECT_EQ(bitcoin("blockmintxfee"), "Default: 0.00000001 BTC/kvB");
    EXPECT_EQ(bitcoin("fallbackfee"), "Default: 0.0 BTC/kvB");
    EXPECT_EQ(bitcoin("mintxfee"), "Default: 0.00001 BTC/kvB");
    EXPECT_EQ(bitcoin("maxtxfee"), "Default: 0.1 BTC");
    EXPECT_EQ(bitcoin("conf"), "Enter configuration file path");
    EXPECT_EQ(bitcoin("pid"), "Default: bitcoind.pid");
    EXPECT_EQ(bitcoin("assumevalid"), "Enter assume valid block");

    const auto &enforcer = EnforcerConfigOptions::all();
    // The numbers are positions in the full table, so an option inserted before one of them shifts
    // it.
    EXPECT_EQ(OptionHints::enforcerHint(enforcer[21], std::nullopt), "Enter electrum port");
    EXPECT_EQ(OptionHints::enforcerHint(enforcer[29], std::nullopt), "Enter exit after sync");
    EXPECT_EQ(OptionHints::enforcerHint(enforcer[15], std::nullopt), "Default: 127.0.0.1:8122");
    // The same option twice: an endpoint passed in is shown as its default, and without one the
    // label is used.
    EXPECT_EQ(OptionHints::enforcerHint(enforcer[19], QString("http://localhost:3003")),
              "Default: http://localhost:3003");
    EXPECT_EQ(OptionHints::enforcerHint(enforcer[19], std::nullopt), "Enter esplora api url");
}

} // namespace
