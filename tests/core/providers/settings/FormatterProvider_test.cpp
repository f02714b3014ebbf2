/*
 * Checks how amounts become text. The formatter follows the unit chosen in the settings, takes the
 * coin's name from the registered network, and passes each settings change on to its own listeners
 * until it is disposed. The settings write to an in-memory store found through the locator, so
 * that is registered before they are built.
 */
#include "core/providers/settings/FormatterProvider.h"
#include "core/providers/settings/SettingsProvider.h"
#include "core/settings/ClientSettings.h"
#include "core/utils/ServiceLocator.h"
#include "tests/support/AwaitTask.h"
#include "tests/support/FakeBitcoinNetworkInfo.h"
#include "tests/support/MemoryStore.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using namespace orchestrator::v1;

class Formatter : public ::testing::Test {
protected:
    std::shared_ptr<SettingsProvider> settings;

    void SetUp() override {
        locator().reset();
        locator().registerSingleton<ClientSettings>(
            std::make_shared<ClientSettings>(std::make_shared<MemoryStore>(), nullptr));
        settings = std::make_shared<SettingsProvider>();
    }
    void TearDown() override { locator().reset(); }
};

TEST_F(Formatter, FollowsTheChosenUnitAndRenotifiesOnEverySettingsChange) {
    FakeBitcoinNetworkInfo::registerNew(BITCOIN_NETWORK_MAINNET);
    FormatterProvider formatter(settings);
    int notified = 0;
    QObject::connect(&formatter, &ChangeNotifier::changed, [&] { ++notified; });

    // One coin is 100,000,000 sats, so 150,000,000 gives 1.5, written with eight decimals in two
    // groups of four.
    EXPECT_EQ(formatter.formatSats(150'000'000), "1.5000,0000 BTC");
    EXPECT_EQ(formatter.formatBTC(1.5), "1.5000,0000 BTC");

    awaitTask(settings->updateBitcoinUnit(BitcoinUnit::sats));
    EXPECT_EQ(notified, 1);
    EXPECT_EQ(formatter.formatSats(150'000'000), "150 000 000 sats");
    EXPECT_EQ(formatter.formatBTC(1.5), "150 000 000 sats");
    // The smallest qint64 has no positive counterpart in that type, so the digits cannot come from
    // simply negating it.
    EXPECT_EQ(formatter.formatSats(std::numeric_limits<qint64>::min()), "-9 223 372 036 854 775 808 sats");

    awaitTask(settings->updateBitcoinUnit(BitcoinUnit::btc));
    EXPECT_EQ(notified, 2);

    formatter.dispose();
    awaitTask(settings->updateBitcoinUnit(BitcoinUnit::sats));
    // The settings live on after the formatter is disposed, but their changes no longer reach its
    // listeners.
    EXPECT_EQ(notified, 2);
}

TEST_F(Formatter, FormatSatsWithUnitReadsTheRegisteredSettings) {
    // With no settings provider registered the text falls back to whole coins; the sign goes in
    // front.
    EXPECT_EQ(BitcoinFormatting::formatSatsWithUnit(-150'000'000), "-1.5000,0000 BTC");
    locator().registerSingleton<SettingsProvider>(settings);
    awaitTask(settings->updateBitcoinUnit(BitcoinUnit::sats));
    // The network changes only the names: the same call now says szats and bYSX. One of the
    // smallest unit fills the eighth decimal.
    FakeBitcoinNetworkInfo::registerNew(BITCOIN_NETWORK_YSSEL, "betanet");
    EXPECT_EQ(BitcoinFormatting::formatSatsWithUnit(1), "1 szats");
    awaitTask(settings->updateBitcoinUnit(BitcoinUnit::btc));
    EXPECT_EQ(BitcoinFormatting::formatSatsWithUnit(1), "0.0000,0001 bYSX");
}

} // namespace
