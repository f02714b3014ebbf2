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
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
};

TEST_F(Provider, LoadsTheStoredValuesAndSnapsTheScale) {
    awaitTask(dorvane->setString("dorvane_settings", R"({"paranoidMode":true,"themeStyle":"vesk"})"));
    awaitTask(app->setString("font", "ibmMono"));
    awaitTask(app->setString("font_scale", "1.3"));
    awaitTask(app->setString("bitcoin_unit", "sats"));
    const auto p = create();
    EXPECT_EQ(p->dorvaneSettings(), (DorvaneSettings{true, "vesk", false}));
    EXPECT_EQ(p->font(), VeskFontValues::ibmMono);
    EXPECT_EQ(p->fontScale(), 1.25);
    EXPECT_EQ(p->bitcoinUnit(), BitcoinUnit::sats);
}

TEST_F(Provider, UnusableSharedSettingsGiveTheDefaultRecord) {
    awaitTask(dorvane->setString("dorvane_settings", "{not json"));
    EXPECT_EQ(create()->dorvaneSettings(), DorvaneSettings());
    EXPECT_EQ(log(), QString());

    locator().unregister<DorvaneClientSettings>();
    const auto p = create();
    EXPECT_EQ(p->dorvaneSettings(), DorvaneSettings());
    EXPECT_EQ(p->font(), VeskFontValues::inter);
    EXPECT_TRUE(log().startsWith(
        "[frontend]      level=debug msg=\"Failed to load dorvane settings, using defaults: not registered"))
        << log().toStdString();
}

TEST_F(Provider, UnitAndFontShowAtOnceAreWrittenAndAnUnchangedValueDoesNothing) {
    const auto p = create();
    int notified = 0;
    QObject::connect(p.get(), &ChangeNotifier::changed, [&] { ++notified; });
    awaitTask(p->updateBitcoinUnit(BitcoinUnit::btc));
    awaitTask(p->updateFont(VeskFontValues::inter));
    EXPECT_EQ(notified, 0);
    EXPECT_TRUE(app->written.isEmpty());

    auto unit = p->updateBitcoinUnit(BitcoinUnit::sats);
    EXPECT_EQ(p->bitcoinUnit(), BitcoinUnit::sats);
    EXPECT_EQ(notified, 1);
    awaitTask(std::move(unit));
    awaitTask(p->updateFont(VeskFontValues::ibmMono));
    EXPECT_EQ(app->value("bitcoin_unit"), QStringLiteral("sats"));
    EXPECT_EQ(app->value("font"), QStringLiteral("ibmMono"));
}

TEST_F(Provider, AFailedWriteShowsThePreviousValueLogsAndReachesTheCaller) {
    const auto p = create();
    int notified = 0;
    QObject::connect(p.get(), &ChangeNotifier::changed, [&] { ++notified; });
    app->failWritesWith = dorvane->failWritesWith = QStringLiteral("read-only file system");

    EXPECT_THROW(awaitTask(p->updateBitcoinUnit(BitcoinUnit::sats)), FileSystemError);
    EXPECT_EQ(p->bitcoinUnit(), BitcoinUnit::btc);
    EXPECT_THROW(awaitTask(p->updateFont(VeskFontValues::ibmMono)), FileSystemError);
    EXPECT_EQ(p->font(), VeskFontValues::inter);
    EXPECT_THROW(awaitTask(p->updateThemeStyle(VeskThemeStyle::win95)), FileSystemError);
    EXPECT_EQ(p->dorvaneSettings(), DorvaneSettings());
    EXPECT_EQ(notified, 6);
    EXPECT_EQ(log(),
              "[frontend]      level=error msg=\"Failed to update bitcoin unit\" error=\"read-only file system\"\n"
              "[frontend]      level=error msg=\"Failed to update font\" error=\"read-only file system\"\n"
              "[frontend]      level=error msg=\"Failed to update theme style\" error=\"read-only file system\"\n");
}

TEST_F(Provider, ThemeStyleWritesTheWholeSharedRecord) {
    awaitTask(dorvane->setString("dorvane_settings", R"({"paranoidMode":true,"openSidechainsInWindow":true})"));
    const auto p = create();
    awaitTask(p->updateThemeStyle(VeskThemeStyle::dorvaneV2));
    EXPECT_EQ(dorvane->written.size(), 1);
    awaitTask(p->updateThemeStyle(VeskThemeStyle::win95));
    EXPECT_EQ(p->dorvaneSettings().themeStyle, QStringLiteral("win95"));
    EXPECT_EQ(dorvane->value("dorvane_settings"),
              QStringLiteral(R"({"paranoidMode":true,"themeStyle":"win95","openSidechainsInWindow":true})"));
}

TEST_F(Provider, AScaleThatSnapsToTheCurrentOneDoesNothing) {
    awaitTask(app->setString("font_scale", "1.25"));
    const auto p = create();
    app->written.clear();
    int notified = 0;
    QObject::connect(p.get(), &ChangeNotifier::changed, [&] { ++notified; });
    awaitTask(p->updateFontScale(1.3));
    EXPECT_EQ(notified, 0);
    EXPECT_TRUE(app->written.isEmpty());
}

TEST_F(Provider, ScalesChosenInOneGoAreEachShownAndOnlyTheLastIsWritten) {
    const auto p = create();
    std::vector<double> seen;
    QObject::connect(p.get(), &ChangeNotifier::changed, [&] { seen.push_back(p->fontScale()); });
    auto first = p->updateFontScale(1.1);
    auto second = p->updateFontScale(1.25);
    auto third = p->updateFontScale(1.5);
    EXPECT_EQ(seen, (std::vector<double>{1.1, 1.25, 1.5}));
    awaitTask(std::move(first));
    awaitTask(std::move(second));
    awaitTask(std::move(third));
    EXPECT_EQ(app->written, (QList<QPair<QString, QString>>{{"font_scale", "1.5"}}));
    EXPECT_EQ(p->fontScale(), 1.5);
}

TEST_F(Provider, AFailedScaleWriteKeepsANewerChoiceAndStillLogs) {
    const auto p = create();
    Completion gate;
    app->gate = &gate;
    app->failWritesWith = QStringLiteral("disk full");
    app->failingWrites = 1;

    auto older = p->updateFontScale(1.5);
    ASSERT_TRUE(pollUntil([&] { return app->started == 1; }));
    auto newer = p->updateFontScale(2.0);
    gate.complete();
    EXPECT_THROW(awaitTask(std::move(older)), FileSystemError);
    awaitTask(std::move(newer));
    EXPECT_EQ(p->fontScale(), 2.0);
    EXPECT_EQ(app->value("font_scale"), QStringLiteral("2.0"));
    EXPECT_EQ(log(), "[frontend]      level=error msg=\"Failed to update font scale\" error=\"disk full\"\n");
}

TEST_F(Provider, AFailedScaleWriteWithNoNewerChoiceShowsThePreviousScale) {
    const auto p = create();
    app->failWritesWith = QStringLiteral("disk full");
    int notified = 0;
    QObject::connect(p.get(), &ChangeNotifier::changed, [&] { ++notified; });
    EXPECT_THROW(awaitTask(p->updateFontScale(1.75)), FileSystemError);
    EXPECT_EQ(p->fontScale(), 1.0);
    EXPECT_EQ(notified, 2);
}

} // namespace
