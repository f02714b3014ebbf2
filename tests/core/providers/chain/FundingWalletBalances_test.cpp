#include "core/providers/chain/FundingWalletBalances.h"

#include "tests/core/providers/ProviderTest.h"
#include "tests/support/AwaitTask.h"

namespace {

class FundingBalancesTest : public StandinProviderTest {
protected:
    QString fundedWallet(double confirmed) {
        const QString id =
            QString::fromStdString(daemon.post("/state/wallets/create", {{"name", "Funds"}})["id"].get<std::string>());
        setBalance(id, confirmed);
        return id;
    }
    // Changes the daemon's side only; the object under test sees the new number at its next load.
    void setBalance(const QString &id, double confirmed) {
        daemon.post("/state/wallets/balance", {{"walletId", id.toStdString()}, {"confirmed", confirmed}});
    }
    std::shared_ptr<FundingWalletBalances> make() {
        auto b = std::make_shared<FundingWalletBalances>();
        QObject::connect(b.get(), &ChangeNotifier::changed, [this] { ++notes; });
        return b;
    }
    int notes = 0;
};

TEST_F(FundingBalancesTest, BalancesAreRoundedAndNotifiedOnceAndOnlyWhenTheyChange) {
    // Both amounts end in a half to tell the rounding rules apart: 123456.5 gives 123457 and -0.5
    // gives -1, where rounding to even would give 123456 and 0.
    const QString a = fundedWallet(123456.5);
    const QString b = fundedWallet(-0.5);
    auto balances = make();
    awaitTask(balances->load({a, b}));
    EXPECT_EQ(balances->satsFor(a), 123457) << "halves away from zero";
    EXPECT_EQ(balances->satsFor(b), -1);
    EXPECT_EQ(notes, 1);
    awaitTask(balances->load({a, b}));
    EXPECT_EQ(notes, 1) << "nothing changed";
    EXPECT_EQ(callCount("GetBalance"), 4) << "one call per wallet and reload";
    balances->dispose();
}

TEST_F(FundingBalancesTest, AFailedOrTimedOutCallOrABadNumberKeepsTheOldBalanceAndTheNextWalletIsRead) {
    FakeClock clock;
    const QString a = fundedWallet(1000);
    const QString b = fundedWallet(2000);
    auto balances = make();
    awaitTask(balances->load({a, b}));
    setBalance(a, 5000);
    setBalance(b, 6000);
    daemon.post("/faults",
                {{"method", "GetBalance"}, {"error", {{"code", "unavailable"}, {"message", "down"}}}, {"times", 1}});
    // The fault is used up by the first call, which is for the first wallet in the list. So a
    // keeps 1000 while b moves to 6000.
    awaitTask(balances->load({a, b}));
    EXPECT_EQ(balances->satsFor(a), 1000);
    EXPECT_EQ(balances->satsFor(b), 6000);

    // A call held past its limit counts as failed.
    daemon.post("/faults", {{"method", "GetBalance"}, {"delayMs", 60'000}, {"times", 1}});
    setBalance(b, 7000);
    auto reload = balances->load({a, b});
    // Passes the limit by 200 ms on the fake clock, in steps of 500 ms, so the 60 s hold need not
    // be waited out.
    advance(clock, FundingWalletBalances::kCallLimitMs + 200, 500);
    awaitTask(std::move(reload));
    EXPECT_EQ(balances->satsFor(a), 1000);
    EXPECT_EQ(balances->satsFor(b), 7000);

    // 1e30 lies far beyond the 64-bit range of about 9.2e18, so it must be refused before any
    // conversion to an integer.
    setBalance(a, 1e30);
    awaitTask(balances->load({a}));
    EXPECT_EQ(balances->satsFor(a), 1000) << "no number of sats";
    balances->dispose();
}

TEST_F(FundingBalancesTest, AReloadAskedDuringAnotherRunsOnceAfterItSoNoOlderAnswerWins) {
    const QString a = fundedWallet(1000);
    auto balances = make();
    daemon.post("/faults", {{"method", "GetBalance"}, {"delayMs", 300}, {"times", 1}});
    auto first = balances->load({a});
    ASSERT_TRUE(pollUntil([&] { return callCount("GetBalance") == 1; }));
    // Changed while the first call is held. Whatever that call returns, the one reload run after
    // it reads 2000, so three loads make two calls.
    setBalance(a, 2000);
    auto second = balances->load({a});
    auto third = balances->load({a});
    awaitTask(std::move(first));
    awaitTask(std::move(second));
    awaitTask(std::move(third));
    EXPECT_EQ(balances->satsFor(a), 2000);
    EXPECT_EQ(callCount("GetBalance"), 2) << "the two asked meanwhile ran as one";
    balances->dispose();
}

TEST_F(FundingBalancesTest, DisposedDuringAReloadItNeverNotifiesAndWithoutAClientItFetchesNothing) {
    const QString a = fundedWallet(1000);
    auto balances = make();
    daemon.post("/faults", {{"method", "GetBalance"}, {"delayMs", 200}, {"times", 1}});
    auto reload = balances->load({a});
    ASSERT_TRUE(pollUntil([&] { return callCount("GetBalance") == 1; }));
    balances->dispose();
    // The reload still has to come to its end after the disposal, but it may neither store nor
    // announce its answer.
    awaitTask(std::move(reload));
    EXPECT_EQ(notes, 0);
    EXPECT_FALSE(balances->satsFor(a));

    // With the locator emptied there is no client to find; the load must still finish, leaving the
    // balance unknown rather than zero.
    locator().reset();
    auto lonely = make();
    awaitTask(lonely->load({a}));
    EXPECT_FALSE(lonely->satsFor(a));
    lonely->dispose();
}

} // namespace
