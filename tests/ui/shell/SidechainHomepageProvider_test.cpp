// The shell's dashboard provider over the app's settings store: the stored
// layout is used as it is, nothing usable gives the module's default, and an
// unusable text is kept aside before the first save replaces it.
#include "core/settings/ClientSettings.h"
#include "core/utils/Async.h"
#include "core/utils/ServiceLocator.h"
#include "tests/support/AwaitTask.h"
#include "tests/support/CapturedLog.h"
#include "tests/support/FakeClock.h"
#include "tests/support/MemoryStore.h"
#include "tests/support/Polling.h"
#include "tests/ui/shell/TestChainModule.h"
#include "ui/shell/SidechainHomepageProvider.h"

#include <gtest/gtest.h>

namespace {

// The defaults differ from the ids in the stored layouts below, so a check on shown ids tells a
// layout read from the store from one the module supplied.
class DashboardModule : public TestChainModule {
public:
    QStringList defaultHomepageWidgets() const override { return {"quote_bar", "balance_card"}; }
};

const QString kKey = QStringLiteral("ridovuvi_homepage_configuration");

class SidechainHomepageProviderTest : public ::testing::Test {
protected:
    void SetUp() override {
        locator().reset();
        locator().registerSingleton<Logger>(log.logger());
        locator().registerSingleton<SidechainModule>(std::make_shared<DashboardModule>());
        // The settings keep the store they are given here, so a test that swaps the store has to
        // run SetUp again before it builds a provider.
        locator().registerSingleton(std::make_shared<ClientSettings>(store, log.logger()));
    }
    void TearDown() override { locator().reset(); }

    // create() hands the provider back before its layout is read, so the helper waits for
    // isLoaded(). The check inside is non-fatal: after a timeout the test goes on with an unloaded
    // provider and reports further failures.
    std::shared_ptr<SidechainHomepageProvider> loaded() {
        auto p = SidechainHomepageProvider::create();
        EXPECT_TRUE(pollUntil([&] { return p->isLoaded(); }));
        return p;
    }
    QStringList shownIds(const HomepageProvider &p) {
        QStringList out;
        for (const auto &s : p.shown()) out << s.widgetId;
        return out;
    }

    FakeClock clock;
    CapturedLog log;
    std::shared_ptr<MemoryStore> store = std::make_shared<MemoryStore>();
};

TEST_F(SidechainHomepageProviderTest, AStoredLayoutIsUsedAsItIsAndUnknownIdsAreWrittenBack) {
    const QString text = R"({"widgets":[{"widgetId":"send_card","size":"bar"},{"widgetId":"retired"}],)"
                         R"("lastModified":"2026-02-03T04:05:06.007"})";
    awaitTask(store->setString(kKey, text));
    auto p = loaded();
    EXPECT_EQ(p->settingKey(), kKey);
    EXPECT_EQ(shownIds(*p), (QStringList{"send_card", "retired"}));
    EXPECT_EQ(p->configuration().widgets[0].size, WidgetSize::bar);
    p->startEdit();
    clock.advance(10);
    awaitTask(p->finishEdit());
    const auto saved = store->value(kKey);
    ASSERT_TRUE(saved);
    // Only the text up to lastModified is compared, because a save writes a time of its own there.
    // The prefix still proves that the member without a size stays without one and that the
    // unknown id "retired" survives in its place.
    EXPECT_TRUE(saved->startsWith(R"({"widgets":[{"widgetId":"send_card","size":"bar"},{"widgetId":"retired"}],)"))
        << saved->toStdString();
    EXPECT_FALSE(store->value(kKey + "_unreadable"));
}

TEST_F(SidechainHomepageProviderTest, NothingStoredGivesTheModulesDefault) {
    auto p = loaded();
    EXPECT_EQ(shownIds(*p), (QStringList{"quote_bar", "balance_card"}));
    // Falling back to the default is a matter of display only: loading must not store it.
    EXPECT_TRUE(store->written.isEmpty());
}

// Each text fails for one reason: a widget without an id, no date, a date that does not parse, and
// JSON that does not parse.
TEST_F(SidechainHomepageProviderTest, AnUnusableTextIsKeptAsideBeforeASaveReplacesIt) {
    const char *bad[] = {
        R"({"widgets":[{"size":"bar"}],"lastModified":"2026-01-01T00:00:00.000"})",
        R"({"widgets":[]})",
        R"({"widgets":[],"lastModified":"not a date"})",
        "{broken",
    };
    for (const char *text : bad) {
        // Each text needs an empty store, or the copy kept for the text before it would still be
        // there. The new store goes in before SetUp, which builds the settings over it.
        store = std::make_shared<MemoryStore>();
        locator().reset();
        SetUp();
        log.clear();
        awaitTask(store->setString(kKey, QString::fromUtf8(text)));
        auto p = loaded();
        EXPECT_EQ(shownIds(*p), (QStringList{"quote_bar", "balance_card"})) << text;
        EXPECT_TRUE(log.has(Logger::Level::Warning, "SidechainHomepageProvider: the layout stored under " + kKey))
            << text;
        EXPECT_FALSE(store->value(kKey + "_unreadable")) << "nothing is written before a save";
        p->startEdit();
        p->remove("balance_card");
        awaitTask(p->finishEdit());
        EXPECT_EQ(store->value(kKey + "_unreadable"), QString::fromUtf8(text));
        // The edit started from the default, so removing balance_card from quote_bar and
        // balance_card leaves quote_bar alone in the saved text.
        EXPECT_TRUE(store->value(kKey)->startsWith(R"({"widgets":[{"widgetId":"quote_bar"}],)")) << text;
        // Only once: a later save leaves the copy alone.
        awaitTask(store->setString(kKey + "_unreadable", "kept"));
        // The marker "kept" stands where the copy was. If this second save made a copy again, the
        // marker would be overwritten.
        p->startEdit();
        awaitTask(p->finishEdit());
        EXPECT_EQ(store->value(kKey + "_unreadable"), "kept");
    }
}

TEST_F(SidechainHomepageProviderTest, ARefusedWriteReachesTheCallerAndLeavesTheStoredText) {
    awaitTask(store->setString(kKey, R"({"widgets":[],"lastModified":"2026-01-01T00:00:00.000"})"));
    auto p = loaded();
    p->startEdit();
    p->add("quote_bar", std::nullopt);
    // Set only now, since the same store had to accept the layout written at the start of the
    // test.
    store->failWritesWith = "read-only file system";
    EXPECT_THROW(awaitTask(p->finishEdit()), std::exception);
    // A failed save leaves edit mode on, so the added widget is not dropped as if the edit had
    // ended.
    EXPECT_TRUE(p->isEditingHomepage());
    EXPECT_EQ(store->value(kKey), R"({"widgets":[],"lastModified":"2026-01-01T00:00:00.000"})");
}

} // namespace
