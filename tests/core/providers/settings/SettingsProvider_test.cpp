/*
 * Checks that a settings provider loads the bitcoin unit from a store, shows a change at once, and
 * takes it back when the write fails. The fixture registers a file logger and two settings objects
 * over in-memory stores in the service locator, and this has to happen before create() builds the
 * provider. The tests keep the store pointers, so they can seed values, count reads and make
 * writes fail behind the provider's back. Failures are then read back from the log file.
 */
#include "core/providers/settings/SettingsProvider.h"
#include "core/settings/DorvaneClientSettings.h"
#include "core/utils/Errors.h"
#include "core/utils/ServiceLocator.h"
#include "tests/support/AwaitTask.h"
#include "tests/support/MemoryStore.h"
#include "tests/support/MemoryTempDir.h"
#include "tests/support/Polling.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

class Provider : public ::testing::Test {
protected:
    MemoryTempDir dir;
    QString logFile = QDir(dir.path()).filePath(QStringLiteral("debug.log"));
    std::shared_ptr<MemoryStore> app = std::make_shared<MemoryStore>();
    std::shared_ptr<MemoryStore> dorvane = std::make_shared<MemoryStore>();

    void SetUp() override {
        locator().reset();
        locator().registerSingleton<Logger>(makeFileLogger(logFile));
        locator().registerSingleton<ClientSettings>(std::make_shared<ClientSettings>(app, nullptr));
        locator().registerSingleton<DorvaneClientSettings>(std::make_shared<DorvaneClientSettings>(dorvane, nullptr));
    }
    void TearDown() override { locator().reset(); }

    std::shared_ptr<SettingsProvider> create() { return awaitTask(SettingsProvider::create()); }

    QString log() const {
        QFile f(logFile);
        // A log file that cannot be opened, for instance because nothing was logged yet, reads as
        // empty text.
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
};

TEST_F(Provider, LoadsTheStoredUnit) {
    // Stored before create(), because the task create() returns gives a provider with its values
    // already loaded.
    awaitTask(app->setString("bitcoin_unit", "sats"));
    EXPECT_EQ(create()->bitcoinUnit(), BitcoinUnit::sats);
}

TEST_F(Provider, TheUnitShowsAtOnceIsWrittenOnceAndAnUnchangedValueDoesNothing) {
    const auto p = create();
    int notified = 0;
    QObject::connect(p.get(), &ChangeNotifier::changed, [&] { ++notified; });
    // An empty store gives btc, so this call asks for the value already shown and must neither
    // notify nor write.
    awaitTask(p->updateBitcoinUnit(BitcoinUnit::btc));
    EXPECT_EQ(notified, 0);
    EXPECT_TRUE(app->written.isEmpty());

    const int readsBefore = app->reads;
    // The task is held, not awaited, so the next two checks see the new value and its notification
    // before the write is awaited.
    auto unit = p->updateBitcoinUnit(BitcoinUnit::sats);
    EXPECT_EQ(p->bitcoinUnit(), BitcoinUnit::sats);
    EXPECT_EQ(notified, 1);
    awaitTask(std::move(unit));
    EXPECT_EQ(app->value("bitcoin_unit"), QStringLiteral("sats"));
    EXPECT_EQ(app->reads, readsBefore) << "nothing is read back";
}

TEST_F(Provider, AFailedWriteShowsThePreviousValueLogsAndReachesTheCaller) {
    const auto p = create();
    int notified = 0;
    QObject::connect(p.get(), &ChangeNotifier::changed, [&] { ++notified; });
    app->failWritesWith = dorvane->failWritesWith = QStringLiteral("read-only file system");

    EXPECT_THROW(awaitTask(p->updateBitcoinUnit(BitcoinUnit::sats)), FileSystemError);
    EXPECT_EQ(p->bitcoinUnit(), BitcoinUnit::btc);
    // One notification for sats shown at once, one for the return to btc.
    EXPECT_EQ(notified, 2);
    EXPECT_EQ(log(),
              "[frontend]      level=error msg=\"Failed to update bitcoin unit\" error=\"read-only file system\"\n");
}

} // namespace
