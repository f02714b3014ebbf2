// The top bar's network choice against the stand-in: a choice sends the
// switch, a private configuration or a running switch sends nothing.
#include "core/providers/config/BitcoinConfProvider.h"
#include "tests/core/providers/config/ConfigStandinFixture.h"
#include "tests/support/AwaitTask.h"
#include "ui/shell/NetworkDropdown.h"
#include "ui/widgets/core/VeskActionErrors.h"
#include "ui/widgets/inputs/VeskDropdownButton.h"

namespace {

// The provider is fully created before the dropdown is built on it, so each test starts from a
// loaded configuration. Tests drive choose() directly and judge the result by the calls the daemon
// recorded.
class NetworkDropdownTest : public ConfigStandinTest {
protected:
    void SetUp() override {
        ConfigStandinTest::SetUp();
        provider = awaitTask(BitcoinConfProvider::create(endpoint()));
        // The switch would ask for a folder; the answer is "keep the default".
        DataDirPrompt::install(
            [](QObject *, BitcoinNetwork) -> QCoro::Task<std::optional<QString>> { co_return QString(); });
        page = std::make_unique<QWidget>();
        // Gathers the text of errors from actions under this page, so a test can assert that a
        // switch raised none and print them if it did.
        VeskActionErrors::setHandler(page.get(),
                                     [this](std::exception_ptr e) { failures.append(VeskActionErrors::describe(e)); });
        dropdown = new NetworkDropdown(provider, page.get());
        // Cleared last, so that requests made during this setup do not count in a test's totals.
        daemon->control("DELETE", "/calls");
    }
    void TearDown() override {
        // Takes the dropdown, its child, with it while the daemon of the base fixture is still up.
        page.reset();
        ConfigStandinTest::TearDown();
    }

    std::shared_ptr<BitcoinConfProvider> provider;
    std::unique_ptr<QWidget> page;
    // Owned by page through its parent, so it is dead once page is reset.
    NetworkDropdown *dropdown = nullptr;
    QStringList failures;
};

TEST_F(NetworkDropdownTest, ShowsTheProvidersNetworksAndCurrentOne) {
    EXPECT_EQ(dropdown->dropdown()->value(), provider->currentCravelOptionId());
    const auto options = provider->cravelNetworkOptions();
    ASSERT_FALSE(options.empty());
    for (const auto &o : options) EXPECT_NE(o.network(), "mainnet");
}

TEST_F(NetworkDropdownTest, ChoosingRegtestSendsTheSwitch) {
    dropdown->choose("regtest");
    // choose() marks the switch as running before it returns, which is what lets the next call
    // arrive in the middle of it.
    EXPECT_TRUE(dropdown->isSwitching());
    // A second choice while the first runs sends nothing of its own.
    dropdown->choose("regtest");
    ASSERT_TRUE(pollUntil([&] { return !dropdown->isSwitching(); }));
    EXPECT_EQ(callCount("PrepareNetworkChange"), 1);
    EXPECT_TRUE(failures.isEmpty()) << failures.join("; ").toStdString();
}

TEST_F(NetworkDropdownTest, PrivateConfigurationSendsNothing) {
    configs("bitcoin", {{"fields", {{"hasPrivateConf", true}}}});
    // The changed configuration reaches the provider only through this reload.
    awaitTask(provider->loadConfig());
    ASSERT_TRUE(provider->hasPrivateConf());
    // The reload may have made calls of its own; the check for none below must cover the choice
    // alone.
    daemon->control("DELETE", "/calls");
    const QString current = provider->currentCravelOptionId();
    dropdown->choose("regtest");
    EXPECT_FALSE(dropdown->isSwitching());
    EXPECT_EQ(dropdown->dropdown()->value(), current);
    // A request sent by mistake could arrive late, so the loop runs 200 ms before the record is
    // read.
    runEventLoopFor(200);
    EXPECT_TRUE(daemon->calls().empty());
}

} // namespace
