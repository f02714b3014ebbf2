/*
 * Checks how the app's look is loaded, changed, stored and drawn. The state reads theme, font and
 * scale from one store and the style from a sibling wallet's record in another, then draws through
 * a theme holder whose change signal the tests count. Calls named load change what is shown, while
 * calls named choose also write the choice, and the tests hold writes back or make them fail to
 * check the order of the two. Most state tests use the fixture's own holder; the tests of the
 * whole app widget use the process-wide one and must put it back.
 */
#include "core/settings/ClientSettings.h"
#include "core/settings/DorvaneClientSettings.h"
#include "core/utils/Errors.h"
#include "core/utils/ServiceLocator.h"
#include "tests/support/AwaitTask.h"
#include "tests/support/CapturedLog.h"
#include "tests/support/MemoryStore.h"
#include "tests/support/Polling.h"
#include "ui/config/PlatformBrightness.h"
#include "ui/shell/VeskApp.h"
#include "ui/theme/VeskTheme.h"

#include <QLabel>
#include <gtest/gtest.h>

namespace {

// Goes in through fromRgba and is compared through rgba(), so the alpha byte 0xFF counts in the
// comparison as well.
constexpr quint32 kChainBlue = 0xFF0D7FFF;

struct VeskAppStateTest : ::testing::Test {
    void SetUp() override {
        locator().reset();
        // The settings get no logger. The test that reads log lines registers one in the locator
        // itself.
        locator().registerSingleton<ClientSettings>(std::make_shared<ClientSettings>(store, nullptr));
        locator().registerSingleton<DorvaneClientSettings>(std::make_shared<DorvaneClientSettings>(sibling, nullptr));
    }
    void TearDown() override {
        locator().reset();
        // The override is process-wide and would otherwise reach the tests that run next.
        PlatformBrightness::override(std::nullopt);
    }

    // Fills the stores before a state is built. A null argument leaves that value unstored, which
    // is different from storing an unknown one.
    void storeLook(const char *theme, const char *font, const char *scale, const char *style) {
        if (theme) awaitTask(store->setString(QStringLiteral("theme"), QString::fromLatin1(theme)));
        if (font) awaitTask(store->setString(QStringLiteral("font"), QString::fromLatin1(font)));
        if (scale) awaitTask(store->setString(QStringLiteral("font_scale"), QString::fromLatin1(scale)));
        if (style)
            awaitTask(sibling->setString(QStringLiteral("dorvane_settings"),
                                         QStringLiteral("{\"themeStyle\":\"%1\"}").arg(QLatin1String(style))));
        // Forgets the writes made here, so that written later lists only what the state itself
        // wrote; the values stay stored.
        store->written.clear();
    }

    // A state over a holder of its own, once its first load has been applied.
    std::unique_ptr<VeskAppState> loadedState() {
        // The load starts with construction and ends in the event loop, so the state is waited for
        // before it is handed out. Draws made up to then are over, and a test that connects to the
        // holder afterwards counts only its own.
        auto state = std::make_unique<VeskAppState>(QColor::fromRgba(kChainBlue), &holder);
        EXPECT_TRUE(pollUntil([&] { return state->isLoaded(); }, 3000));
        return state;
    }

    std::shared_ptr<MemoryStore> store = std::make_shared<MemoryStore>();
    std::shared_ptr<MemoryStore> sibling = std::make_shared<MemoryStore>();
    // The state gets a pointer to it; a state local to a test is destroyed before the fixture's
    // members are.
    VeskTheme holder{VeskThemeData::fallback()};
};

} // namespace

TEST_F(VeskAppStateTest, DrawsDarkDorvaneOrangeUntilTheStoredLookIsLoadedThenTheStoredLookInTheChainColour) {
    storeLook("light", "ibmMono", "1.25", "win95");
    std::vector<VeskThemeData> drawn;
    // Connected before the state exists, because the start-up look is drawn within the
    // constructor. Later it would be missed, and the check for a first entry just after
    // construction would fail.
    QObject::connect(&holder, &VeskTheme::changed, [&] { drawn.push_back(holder.data()); });
    VeskAppState state(QColor::fromRgba(kChainBlue), &holder);
    ASSERT_FALSE(drawn.empty());
    EXPECT_TRUE(drawn.front().isDark());
    EXPECT_EQ(drawn.front().style(), VeskThemeStyle::dorvaneV2);
    EXPECT_EQ(drawn.front().font(), VeskFontValues::inter);
    EXPECT_EQ(drawn.front().colors().primary.rgba(), VeskAppState::kStartupPrimary);

    // The start-up look is dark and the stored theme is light, so the change of brightness marks
    // the moment when the stored look is on screen.
    ASSERT_TRUE(pollUntil([&] { return !holder.data().isDark(); }, 3000));
    EXPECT_EQ(holder.data().font(), VeskFontValues::ibmMono);
    EXPECT_EQ(holder.data().style(), VeskThemeStyle::win95);
    EXPECT_EQ(state.style(), VeskThemeStyle::win95);
    EXPECT_EQ(state.accentColor().rgba(), kChainBlue);
    EXPECT_DOUBLE_EQ(holder.textScale(), 1.25);
    // Loading the look must not write back what it has read.
    EXPECT_TRUE(store->written.isEmpty());
}

TEST_F(VeskAppStateTest, UnreadableOrUnknownValuesGiveTheDefaults) {
    // The argument says whether the platform is light: false makes it dark, true makes it light.
    PlatformBrightness::override(false);
    storeLook("purple", "comic", "huge", "neon");
    auto state = loadedState();
    EXPECT_TRUE(holder.data().isDark()) << "theme falls back to system, and the platform is dark";
    EXPECT_EQ(holder.data().font(), VeskFontValues::inter);
    EXPECT_DOUBLE_EQ(state->fontScale(), 1.0);
    EXPECT_EQ(holder.data().style(), VeskThemeStyle::dorvaneV2);

    // Both stores fail, since the style comes from the sibling's. awaitTask passes on a task's
    // exception, so getting past the load shows that failed reads end in the defaults and not in
    // an error for the caller.
    store->failReadsWith = QStringLiteral("disk on fire");
    sibling->failReadsWith = QStringLiteral("disk on fire");
    awaitTask(state->loadTheme());
    EXPECT_EQ(holder.data().font(), VeskFontValues::inter);
    EXPECT_EQ(holder.data().style(), VeskThemeStyle::dorvaneV2);
}

TEST_F(VeskAppStateTest, TheSystemThemeFollowsThePlatformAtEachLoad) {
    storeLook("system", nullptr, nullptr, "yssel");
    PlatformBrightness::override(false);
    auto state = loadedState();
    EXPECT_TRUE(holder.data().isDark());
    EXPECT_EQ(holder.data().style(), VeskThemeStyle::yssel);
    PlatformBrightness::override(true);
    // The platform is asked during a load, so the test loads again after the change before it
    // expects the light look.
    awaitTask(state->loadTheme());
    EXPECT_FALSE(holder.data().isDark());
}

TEST_F(VeskAppStateTest, TheSystemValueRedrawsNothingWhenThePlatformHasTheBrightnessShown) {
    storeLook("dark", nullptr, nullptr, nullptr);
    PlatformBrightness::override(false);
    auto state = loadedState();
    int redraws = 0;
    // Connected after the first load, whose own draws must not be counted.
    QObject::connect(&holder, &VeskTheme::changed, [&] { ++redraws; });
    // The Mode button's step from Dark to System on a dark desktop.
    awaitTask(state->loadTheme(VeskThemeValues::system));
    EXPECT_TRUE(holder.data().isDark());
    EXPECT_EQ(redraws, 0);
    // The counterpart of the zero above: a real change of brightness is drawn, exactly once, so
    // the counter is shown to work.
    awaitTask(state->loadTheme(VeskThemeValues::light));
    EXPECT_EQ(redraws, 1);
}

TEST_F(VeskAppStateTest, WhatEachSetterStores) {
    storeLook(nullptr, nullptr, nullptr, "vesk");
    auto state = loadedState();
    EXPECT_EQ(holder.data().colors().primary.rgba(), kChainBlue) << "the Vesk look draws in the chain's colour";

    // A scale is not taken as it is given: 1.3 becomes 1.25, both in the state and on the holder.
    awaitTask(state->loadFontScale(1.3));
    EXPECT_DOUBLE_EQ(state->fontScale(), 1.25);
    EXPECT_DOUBLE_EQ(holder.textScale(), 1.25);
    awaitTask(state->loadStyle(VeskThemeStyle::yssel));
    EXPECT_EQ(holder.data().style(), VeskThemeStyle::yssel);
    awaitTask(state->loadTheme());
    EXPECT_TRUE(store->written.isEmpty()) << "scale, style and a plain reload store nothing";

    // Switches the font on screen only; chooseFont further down is the call that stores it.
    awaitTask(state->loadFont(VeskFontValues::ibmMono));
    EXPECT_EQ(holder.data().font(), VeskFontValues::ibmMono);
    EXPECT_TRUE(store->written.isEmpty()) << "nor does a font switched";

    awaitTask(state->chooseTheme(VeskThemeValues::dark));
    EXPECT_TRUE(holder.data().isDark());
    // A font only switched with loadFont does not count as stored, so choosing the same one is
    // still written.
    awaitTask(state->chooseFont(VeskFontValues::ibmMono));
    EXPECT_EQ(holder.data().font(), VeskFontValues::ibmMono);
    // The list is in the order of writing and complete, so it also shows that the earlier load
    // calls added nothing.
    const QList<QPair<QString, QString>> expected = {{"theme", "dark"}, {"font", "ibmMono"}};
    EXPECT_EQ(store->written, expected);

    // There is no task to wait for here: the new colour is on the holder when the call returns.
    state->setAccentColor(QColor(0xFF, 0, 0));
    EXPECT_EQ(holder.data().colors().primary, QColor(0xFF, 0, 0));
}

// The Mode press: the choice is stored first, then the whole look is loaded
// from the settings with it, so a style another client stored since shows
// too ("Applies to all clients").
TEST_F(VeskAppStateTest, AChosenThemeIsStoredThenTheLookIsLoadedWithAStyleAnotherClientStored) {
    storeLook("dark", "ibmMono", "1.25", "win95");
    auto state = loadedState();
    // Written behind the state's back after its load, so only a fresh read of the sibling's record
    // can bring yssel to the screen in place of win95.
    awaitTask(sibling->setString(QStringLiteral("dorvane_settings"), QStringLiteral(R"({"themeStyle":"yssel"})")));
    Completion writeGate;
    // Holds a write in the store until the gate is completed, which gives the test a moment when
    // the choice is made but not yet stored.
    store->gate = &writeGate;
    auto pressed = state->chooseTheme(VeskThemeValues::light);
    EXPECT_TRUE(holder.data().isDark()) << "nothing is drawn before the choice is stored";
    writeGate.complete();
    // A task can only be moved, not copied, so the one started above is handed over.
    awaitTask(std::move(pressed));
    const QList<QPair<QString, QString>> expected = {{"theme", "light"}};
    EXPECT_EQ(store->written, expected);
    EXPECT_FALSE(holder.data().isDark());
    EXPECT_EQ(state->themeValue(), VeskThemeValues::light);
    // Font and scale come through the reload unchanged; only the theme and the style differ from
    // what was shown before.
    EXPECT_EQ(holder.data().font(), VeskFontValues::ibmMono);
    EXPECT_EQ(holder.data().style(), VeskThemeStyle::yssel) << "the style the sibling stored";
    EXPECT_DOUBLE_EQ(holder.textScale(), 1.25);
}

// With the settings on a full disk the choice is not stored and the look
// stays as it was; once there is space again, the next press is stored.
TEST_F(VeskAppStateTest, AThemeWhoseWriteFailsLeavesTheLookAsItWas) {
    storeLook("dark", nullptr, nullptr, nullptr);
    auto state = loadedState();
    int redraws = 0;
    QObject::connect(&holder, &VeskTheme::changed, [&] { ++redraws; });
    store->failWritesWith = QStringLiteral("No space left on device");
    // The store's error reaches the caller, who can then tell the user. Because the write comes
    // before any drawing, there is nothing to take back and no redraw is counted.
    EXPECT_THROW(awaitTask(state->chooseTheme(VeskThemeValues::light)), FileSystemError);
    EXPECT_TRUE(holder.data().isDark());
    EXPECT_EQ(state->themeValue(), VeskThemeValues::dark);
    EXPECT_EQ(redraws, 0);

    // An empty text lets writes through again. The same state is used on purpose: a failed choice
    // must not block the next one.
    store->failWritesWith.clear();
    awaitTask(state->chooseTheme(VeskThemeValues::light));
    EXPECT_FALSE(holder.data().isDark());
    EXPECT_EQ(store->value(QStringLiteral("theme")), QStringLiteral("light"));
}

// Once a chosen theme is written, it is not read back: the reload takes the
// value chosen. A font chosen meanwhile, on screen already, stays.
TEST_F(VeskAppStateTest, AChosenThemeOrFontReadsNothingBackAfterItsWrite) {
    storeLook("dark", "ibmMono", "1.25", "win95");
    auto state = loadedState();
    Completion writeGate;
    store->gate = &writeGate;
    auto theme = state->chooseTheme(VeskThemeValues::light);
    // Started while the theme's write still waits at the gate, so the theme's reload runs with a
    // font choice already on screen.
    auto font = state->chooseFont(VeskFontValues::inter);
    // Marks where the reads so far end, so that reads made before the writes are not held against
    // the reload.
    const int readsBeforeTheWrites = store->reads;
    writeGate.complete();
    awaitTask(std::move(theme));
    awaitTask(std::move(font));
    EXPECT_EQ(store->written.size(), 2);
    // The read count serves as an index into the list of keys read: with 4 reads before, mid(4)
    // begins at the fifth key.
    const QStringList readAfter = store->readKeys.mid(readsBeforeTheWrites);
    EXPECT_FALSE(readAfter.contains(QStringLiteral("theme"))) << readAfter.join(", ").toStdString();
    EXPECT_FALSE(holder.data().isDark());
    EXPECT_EQ(holder.data().font(), VeskFontValues::inter) << "the reload keeps a font chosen while it ran";
}

// Font, style and size as the settings page chooses them: drawn at once,
// written once, an unchanged choice writes nothing, and a failed write is
// logged, reaches the caller and draws the previous value again.
TEST_F(VeskAppStateTest, EachChoiceIsDrawnAtOnceWrittenOnceAndTakenBackWhenItsWriteFails) {
    // One row per setting. chooseShown picks what is on display already, chooseNew something else,
    // and drawnNew tells from the holder whether the new value is showing. The rest is the store,
    // key and exact text expected of the write, and the message logged when it fails.
    struct Case {
        const char *name;
        std::function<QCoro::Task<void>(VeskAppState &)> chooseShown, chooseNew;
        std::function<bool(const VeskTheme &)> drawnNew;
        MemoryStore *written;
        QString key, text, failure;
    };
    // The style goes to the sibling's store as a whole record: with nothing stored before, the
    // other two members are written as false.
    const QList<Case> cases = {
        {"font", [](VeskAppState &s) { return s.chooseFont(VeskFontValues::inter); },
         [](VeskAppState &s) { return s.chooseFont(VeskFontValues::ibmMono); },
         [](const VeskTheme &t) { return t.data().font() == VeskFontValues::ibmMono; }, store.get(), "font", "ibmMono",
         "Failed to update font"},
        {"style", [](VeskAppState &s) { return s.chooseStyle(VeskThemeStyle::dorvaneV2); },
         [](VeskAppState &s) { return s.chooseStyle(VeskThemeStyle::win95); },
         [](const VeskTheme &t) { return t.data().style() == VeskThemeStyle::win95; }, sibling.get(),
         "dorvane_settings", R"({"paranoidMode":false,"themeStyle":"win95","openSidechainsInWindow":false})",
         "Failed to update theme style"},
        {"size", [](VeskAppState &s) { return s.chooseFontScale(1.05); },
         [](VeskAppState &s) { return s.chooseFontScale(1.75); },
         [](const VeskTheme &t) { return t.textScale() == 1.75; }, store.get(), "font_scale", "1.75",
         "Failed to update font scale"},
    };
    CapturedLog log;
    // Registered before any state is built, so the failure messages end up in this log.
    locator().registerSingleton<Logger>(log.logger());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new state per row, over the same stores and holder. Each round must therefore end with
        // the earlier value shown and stored, or the next would not start from the defaults.
        auto state = loadedState();
        store->written.clear();
        sibling->written.clear();
        // Counted over both stores, so one check serves whichever of them the row writes to.
        const int reads = store->reads + sibling->reads;
        // For the size this asks for 1.05, which comes out as the scale already shown, so it too
        // writes nothing.
        awaitTask(c.chooseShown(*state));
        EXPECT_TRUE(store->written.isEmpty() && sibling->written.isEmpty()) << "unchanged";

        auto chosen = c.chooseNew(*state);
        // Checked before the task is awaited: the new value must be on screen while its write is
        // still under way.
        EXPECT_TRUE(c.drawnNew(holder));
        awaitTask(std::move(chosen));
        EXPECT_EQ(c.written->written, (QList<QPair<QString, QString>>{{c.key, c.text}}));
        EXPECT_EQ(store->reads + sibling->reads, reads) << "nothing is read back";

        // Goes back to the first value, so the failing choice below is again a real change and
        // taking it back can be seen.
        awaitTask(c.chooseShown(*state));
        store->failWritesWith = sibling->failWritesWith = QStringLiteral("disk full");
        log.clear();
        EXPECT_THROW(awaitTask(c.chooseNew(*state)), FileSystemError);
        EXPECT_FALSE(c.drawnNew(holder)) << "drawn as before";
        // The whole log is compared, so one failed write must give exactly one line. It was
        // cleared just before the attempt.
        EXPECT_EQ(log.lines(), QStringList{"level=error msg=\"" + c.failure + "\" error=\"disk full\""});
        // Both stores must accept writes again before the next row begins.
        store->failWritesWith = sibling->failWritesWith = QString();
    }
}

// The sibling wallet's record keeps the members it holds besides the style.
TEST_F(VeskAppStateTest, AStyleIsWrittenIntoTheSiblingsRecordAsItStands) {
    // Loaded before the record is put in the store, so the write has to start from the record as
    // it stands then. Built from what was loaded, it would lose paranoidMode being true.
    auto state = loadedState();
    awaitTask(sibling->setString(QStringLiteral("dorvane_settings"),
                                 QStringLiteral(R"({"paranoidMode":true,"openSidechainsInWindow":true})")));
    awaitTask(state->chooseStyle(VeskThemeStyle::win95));
    // Compared as text, so the order of the members counts: the style goes between the two that
    // were there.
    EXPECT_EQ(sibling->value(QStringLiteral("dorvane_settings")),
              QStringLiteral(R"({"paranoidMode":true,"themeStyle":"win95","openSidechainsInWindow":true})"));
}

TEST_F(VeskAppStateTest, ScalesChosenInOneGoAreEachDrawnAndOnlyTheLastIsWritten) {
    auto state = loadedState();
    std::vector<double> seen;
    QObject::connect(&holder, &VeskTheme::changed, [&] { seen.push_back(holder.textScale()); });
    // The three calls follow each other without a return to the event loop, so no write can have
    // been settled in between.
    auto first = state->chooseFontScale(1.1);
    auto second = state->chooseFontScale(1.25);
    auto third = state->chooseFontScale(1.5);
    // Each call draws before it returns, so three entries are there although none of the tasks has
    // been awaited.
    EXPECT_EQ(seen, (std::vector<double>{1.1, 1.25, 1.5}));
    awaitTask(std::move(first));
    awaitTask(std::move(second));
    awaitTask(std::move(third));
    // The first two tasks also end without an error although their values, 1.1 and 1.25, are never
    // written: the write of 1.5 stands for them.
    EXPECT_EQ(store->written, (QList<QPair<QString, QString>>{{"font_scale", "1.5"}}));
    EXPECT_EQ(state->fontScale(), 1.5);
}

TEST_F(VeskAppStateTest, AFailedScaleWriteKeepsANewerChoice) {
    auto state = loadedState();
    Completion gate;
    store->gate = &gate;
    store->failWritesWith = QStringLiteral("disk full");
    // Limits the failure to one write, so the older choice fails and the newer one goes through.
    store->failingWrites = 1;
    auto older = state->chooseFontScale(1.5);
    // The older write must have reached the store before the newer choice is made. Otherwise the
    // two would be joined into one write, as in the test before, and no older write would be left
    // to fail.
    ASSERT_TRUE(pollUntil([&] { return store->started == 1; }));
    auto newer = state->chooseFontScale(2.0);
    gate.complete();
    EXPECT_THROW(awaitTask(std::move(older)), FileSystemError);
    awaitTask(std::move(newer));
    // Taking the failed 1.5 back would draw the scale from before it. That must not happen once
    // 2.0 has been chosen.
    EXPECT_EQ(state->fontScale(), 2.0);
    EXPECT_DOUBLE_EQ(holder.textScale(), 2.0);
    // A whole number is stored with its decimal, "2.0" and not "2".
    EXPECT_EQ(store->value(QStringLiteral("font_scale")), QStringLiteral("2.0"));
}

TEST_F(VeskAppStateTest, TheSystemValueHasNoThemeData) {
    try {
        // The system value names no brightness of its own, so it has to be resolved to light or
        // dark before theme data is asked for.
        VeskAppState::themeDataFromTheme(VeskThemeValues::system, Qt::blue, VeskFontValues::inter,
                                         VeskThemeStyle::vesk);
        FAIL() << "no error";
    } catch (const std::exception &e) {
        EXPECT_STREQ(e.what(), "Could not get theme");
    }
}

TEST_F(VeskAppStateTest, ViewsFindTheirRootAndItIsTheLookTheControlsReach) {
    QLabel outside;
    EXPECT_THROW(VeskApp::of(&outside), std::exception);
    try {
        VeskApp::of(&outside);
    } catch (const std::exception &e) {
        EXPECT_STREQ(e.what(), "VeskAppState.of() called with a context that does not contain a VeskApp.");
    }

    // VeskApp draws on the application's own theme and not on the fixture's holder, so what it
    // shows now is saved for the tests that follow.
    const VeskThemeData saved = VeskTheme::application().data();
    const qreal savedScale = VeskTheme::application().textScale();
    QLabel *inner = nullptr;
    // The builder runs within the constructor, so inner is set by the next line. It makes the
    // label a child of the app, which is what lets the lookup from it succeed.
    VeskApp app(QColor::fromRgba(kChainBlue), [&inner](QWidget *parent) { return inner = new QLabel(parent); });
    ASSERT_TRUE(inner);
    EXPECT_EQ(&VeskApp::of(inner), app.state().get());
    // The cast gives the address of the state's VeskAppLook part, so the comparison is between
    // pointers of one type to the same object.
    EXPECT_EQ(locator().get<VeskAppLook>().get(), static_cast<VeskAppLook *>(app.state().get()));
    // Its first load ends before the application's look is put back.
    EXPECT_TRUE(pollUntil([&] { return app.state()->isLoaded(); }, 3000));
    VeskTheme::application().setData(saved);
    VeskTheme::application().setTextScale(savedScale);
}

TEST_F(VeskAppStateTest, ASubWindowsRootSharesTheLookAndRedrawsNothingOpenWindowsShow) {
    storeLook("light", "ibmMono", "1.25", "win95");
    const VeskThemeData saved = VeskTheme::application().data();
    const qreal savedScale = VeskTheme::application().textScale();
    VeskApp main(QColor::fromRgba(kChainBlue), [](QWidget *parent) { return new QLabel(parent); });
    ASSERT_TRUE(pollUntil([&] { return main.state()->isLoaded(); }, 3000));
    // Makes the look on screen differ from the stored win95. If the second root loaded the
    // settings again, the style would change back and show it.
    awaitTask(main.state()->loadStyle(VeskThemeStyle::vesk)); // changed since start-up, not stored

    int redraws = 0;
    // Ends the count with the test: the application's look outlives it.
    QObject counting;
    QObject::connect(&VeskTheme::application(), &VeskTheme::changed, &counting, [&] { ++redraws; });
    VeskApp sub(QColor::fromRgba(kChainBlue), [](QWidget *parent) { return new QLabel(parent); });
    // Gives anything the second root may have queued the chance to run; without it, a late redraw
    // would escape the count.
    runQueuedEvents();
    // One state serves both roots, so a change made from either window shows in both.
    EXPECT_EQ(sub.state(), main.state());
    EXPECT_EQ(redraws, 0) << "opening a sub-window must not draw the start-up look over the main window";
    EXPECT_FALSE(VeskTheme::application().data().isDark());
    EXPECT_EQ(VeskTheme::application().data().style(), VeskThemeStyle::vesk);
    // Opening the second root leaves the registered look in place, so the controls keep reaching
    // the state that both roots use.
    EXPECT_EQ(locator().get<VeskAppLook>().get(), static_cast<VeskAppLook *>(main.state().get()));
    VeskTheme::application().setData(saved);
    VeskTheme::application().setTextScale(savedScale);
}
