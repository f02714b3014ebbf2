/*
 * Checks how a connection mirrors reported state, answers balance queries and finds its own
 * descriptor. A status row becomes a ConnectionState, and setState compares it with what the
 * connection holds; a difference makes it return true and, unless the connection was disposed,
 * emit changed. The fake connection supplies the balance answers, while descriptors come from a
 * list source looked up through the locator.
 */
#include "core/interfaces/RPCConnection.h"

#include "core/config/KnownBinaries.h"
#include "core/interfaces/BinaryListSource.h"
#include "core/utils/Errors.h"
#include "core/utils/ServiceLocator.h"
#include "orchestrator/v1/orchestrator.pb.h"
#include "tests/support/AwaitTask.h"
#include "tests/support/FakeSidechainRPC.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using orchestrator::v1::BinaryStatusMsg;

TEST(RPCConnection, StartsDisconnectedIdleAndWithoutErrors) {
    FakeSidechainRPC c(orchestrator::v1::BINARY_TYPE_RIDOVUVI);
    EXPECT_EQ(c.binaryType(), orchestrator::v1::BINARY_TYPE_RIDOVUVI);
    EXPECT_FALSE(c.connected());
    EXPECT_FALSE(c.windowOpen());
    EXPECT_EQ(c.loadedWalletId(), "");
    EXPECT_FALSE(c.hasExternalWallet());
    EXPECT_FALSE(c.initializingBinary());
    EXPECT_FALSE(c.stoppingBinary());
    EXPECT_FALSE(c.connectModeOnly());
    // Both errors are optional values, so a new connection holds none at all rather than an empty
    // text.
    EXPECT_FALSE(c.connectionError());
    EXPECT_FALSE(c.startupError());
}

TEST(RPCConnection, StatusRowsNotifyOnlyWhenAMirroredFieldChanges) {
    FakeSidechainRPC c;
    QSignalSpy spy(&c, &ChangeNotifier::changed);

    BinaryStatusMsg row;
    row.set_name("ridovuvi");
    // All defaults: the same as a new connection, so nothing to tell.
    EXPECT_FALSE(c.setState(ConnectionState::fromStatusRow(row)));
    EXPECT_EQ(spy.count(), 0);

    // Each mirrored field on its own is a change; each row is applied twice.
    const std::vector<std::function<void(BinaryStatusMsg &)>> edits = {
        [](BinaryStatusMsg &r) { r.set_connected(true); },
        [](BinaryStatusMsg &r) { r.set_window_open(true); },
        [](BinaryStatusMsg &r) { r.set_loaded_wallet_id("w1"); },
        [](BinaryStatusMsg &r) { r.set_has_external_wallet(true); },
        [](BinaryStatusMsg &r) { r.set_initializing(true); },
        [](BinaryStatusMsg &r) { r.set_stopping(true); },
        [](BinaryStatusMsg &r) { r.set_connect_mode_only(true); },
        [](BinaryStatusMsg &r) { r.set_startup_error("bad flag"); },
        [](BinaryStatusMsg &r) { r.set_connection_error("refused"); },
    };
    // Edits pile up in the same row and are not undone, so each step differs from the last by one
    // field. The first apply must return true and raise the count by one, the second must do
    // neither; after the nine edits the count stands at 9.
    int expected = 0;
    for (const auto &edit : edits) {
        edit(row);
        EXPECT_TRUE(c.setState(ConnectionState::fromStatusRow(row)));
        EXPECT_EQ(spy.count(), ++expected);
        EXPECT_FALSE(c.setState(ConnectionState::fromStatusRow(row)));
        EXPECT_EQ(spy.count(), expected);
    }
    EXPECT_TRUE(c.connected());
    EXPECT_EQ(c.loadedWalletId(), "w1");
    EXPECT_EQ(c.startupError(), QString("bad flag"));
    EXPECT_EQ(c.connectionError(), QString("refused"));

    // Fields the connection does not mirror are no change.
    row.set_pid(4242);
    row.set_version("1.2.3");
    row.set_running(false);
    EXPECT_FALSE(c.setState(ConnectionState::fromStatusRow(row)));
    EXPECT_EQ(spy.count(), expected);

    // An empty error text clears the error.
    row.set_connection_error("");
    // The other mirrored fields keep their values, so the change reported here comes from the
    // cleared error alone.
    EXPECT_TRUE(c.setState(ConnectionState::fromStatusRow(row)));
    EXPECT_FALSE(c.connectionError());
}

TEST(RPCConnection, ADisposedConnectionKeepsStateButStaysSilent) {
    FakeSidechainRPC c;
    QSignalSpy spy(&c, &ChangeNotifier::changed);
    c.dispose();
    ConnectionState s;
    s.connected = true;
    // True means that the state changed, not that listeners were told: after disposal the value is
    // still stored and only the signal is withheld.
    EXPECT_TRUE(c.setState(s));
    EXPECT_TRUE(c.connected());
    EXPECT_EQ(spy.count(), 0);
}

TEST(RPCConnection, BalancesAddAZeroThirdMemberAndPassFailuresOn) {
    FakeSidechainRPC c;
    c.balanceAnswer = {1.5, 0.25};
    const auto [confirmed, unconfirmed, third] = awaitTask(c.balances());
    // 1.5, 0.25 and 0.0 have exact binary forms, so plain equality is enough.
    EXPECT_EQ(confirmed, 1.5);
    EXPECT_EQ(unconfirmed, 0.25);
    EXPECT_EQ(third, 0.0);

    // balanceAnswer is still set, so the error must win over it and come out of the awaited task
    // with its type kept.
    c.balanceError = std::make_exception_ptr(std::runtime_error("node down"));
    EXPECT_THROW(awaitTask(c.balances()), std::runtime_error);
}

namespace {
// The test keeps its own pointer to this source and edits the list after registering it;
// binaries() returns what the list holds at that moment.
struct FakeBinaryList : BinaryListSource {
    QList<BinaryPtr> list;
    QList<BinaryPtr> binaries() const override { return list; }
};
} // namespace

TEST(RPCConnection, FindsItsDescriptorInTheBinaryProvidersCurrentList) {
    locator().reset();
    FakeSidechainRPC c(orchestrator::v1::BINARY_TYPE_RIDOVUVI);
    // With no source registered the lookup throws instead of returning null. Below, a source that
    // lacks this type makes chain() throw as well.
    EXPECT_THROW(c.binary(), StateError);

    auto source = std::make_shared<FakeBinaryList>();
    locator().registerSingleton<BinaryListSource>(source);
    source->list = {defaultBinaryFor(orchestrator::v1::BINARY_TYPE_BITCOIND)};
    EXPECT_THROW(c.chain(), StateError);

    // Read at each call: a replaced descriptor is seen at once.
    BinaryArgs args;
    args.port = 7777;
    source->list.append(makeBinary(orchestrator::v1::BINARY_TYPE_RIDOVUVI, args));
    // Two descriptors now share the type and the first in the list wins, so port 7777 comes from
    // the one appended before this default.
    source->list.append(defaultBinaryFor(orchestrator::v1::BINARY_TYPE_RIDOVUVI));
    EXPECT_EQ(c.binary()->port(), 7777);
    const SidechainPtr chain = c.chain();
    EXPECT_EQ(chain->slot(), 4);
    EXPECT_EQ(chain->port(), 7777);
    locator().reset();
}
