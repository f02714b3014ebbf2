/*
 * Checks the settings controls that change the app's look, and the scaffold, group and row widgets
 * that settings pages are built from. The toggle and slider tests share a fixture that fills the
 * global service locator with settings and a look holder; the widgets get these from the locator,
 * so registration has to come before a widget is built. The fake holder logs calls and stores
 * nothing, so a write that shows up in the store during a toggle test came from the widget. The
 * slider test swaps the fake for a real VeskAppState to follow a change from the window to the
 * store.
 */
#include "core/settings/ClientSettings.h"
#include "core/settings/DorvaneClientSettings.h"
#include "core/utils/ServiceLocator.h"
#include "tests/support/AwaitTask.h"
#include "tests/support/MemoryStore.h"
#include "tests/support/Polling.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ui/KitTestLook.h"
#include "ui/config/VeskAppLook.h"
#include "ui/shell/VeskAppState.h"
#include "ui/theme/VeskTheme.h"
#include "ui/widgets/buttons/VeskButton.h"
#include "ui/widgets/core/VeskTextView.h"
#include "ui/widgets/inputs/VeskSlider.h"
#include "ui/widgets/settings/FontSizeSlider.h"
#include "ui/widgets/settings/SettingsNavigation.h"
#include "ui/widgets/settings/ToggleThemeButton.h"
#include "ui/widgets/settings/VeskSettingsGroup.h"
#include "ui/widgets/settings/VeskSettingsRow.h"
#include "ui/widgets/settings/VeskSettingsScaffold.h"

#include <QEnterEvent>
#include <QLabel>
#include <gtest/gtest.h>

namespace {
// The root application's look choices, noting what the store held when
// called.
class FakeAppLook : public VeskAppLook {
public:
    // Both arguments are kept as references, so the list and the store must outlive this object.
    FakeAppLook(QStringList &events, MemoryStore &store) : events_(events), store_(store) {}
    VeskThemeValues shown = VeskThemeValues::system;
    VeskThemeValues themeValue() const override { return shown; }
    QCoro::Task<void> chooseTheme(VeskThemeValues v) override {
        shown = v;
        // The stored theme is read at the moment of the call, so the event shows whether a caller
        // had written its choice before handing it over.
        events_ << "load " + toName(v) + " with theme stored as " +
                       store_.value(QStringLiteral("theme")).value_or(QStringLiteral("nothing"));
        // The co_return makes the body a coroutine; a QCoro task starts running at once, so the
        // value and the event are in place when the call returns.
        co_return;
    }
    QCoro::Task<void> chooseFontScale(double s) override {
        events_ << "scale " + QString::number(s);
        co_return;
    }
    QCoro::Task<void> chooseStyle(VeskThemeStyle s) override {
        events_ << "style " + toName(s);
        co_return;
    }
    QCoro::Task<void> chooseFont(VeskFontValues f) override {
        events_ << "font " + toName(f);
        co_return;
    }

private:
    QStringList &events_;
    MemoryStore &store_;
};

// The order of the members matters: look is built with references to events and *store, so both
// are declared before it and destroyed after it.
struct LookControlsTest : ::testing::Test {
    void SetUp() override {
        locator().reset();
        locator().registerSingleton<ClientSettings>(std::make_shared<ClientSettings>(store, nullptr));
        // These settings get a store of their own, so nothing written through them appears in
        // store->written.
        locator().registerSingleton<DorvaneClientSettings>(
            std::make_shared<DorvaneClientSettings>(std::make_shared<MemoryStore>(), nullptr));
        locator().registerSingleton<VeskAppLook>(look);
    }
    // Dropping the registrations here releases the locator's share of the look while the list and
    // store it refers to still exist.
    void TearDown() override { locator().reset(); }
    std::shared_ptr<MemoryStore> store = std::make_shared<MemoryStore>();
    QStringList events;
    std::shared_ptr<FakeAppLook> look = std::make_shared<FakeAppLook>(events, *store);
};

// The press hands each value to the look's holder, which stores it before it
// reloads the look; the button writes nothing of its own.
TEST_F(LookControlsTest, ThreePressesFromSystemGoDarkLightSystemEachHandedToTheLooksHolder) {
    ToggleThemeButton toggle;
    QCoreApplication::processEvents();
    EXPECT_EQ(toggle.themeValue(), VeskThemeValues::system);
    EXPECT_EQ(toggle.button()->options().icon, VeskSvgAsset::lightDarkMode);
    for (int i = 0; i < 3; ++i) {
        toggle.button()->click();
        // Waits for both the event and the end of the button's loading state, so that the next
        // press meets an idle button.
        ASSERT_TRUE(pollUntil([&] { return events.size() == i + 1 && !toggle.button()->isLoading(); }, 2000));
    }
    // Each entry says "nothing" because the fake holder never stores; a toggle that wrote the
    // theme itself would show "dark" in place of "nothing" by the second press.
    EXPECT_EQ(events, (QStringList{"load dark with theme stored as nothing", "load light with theme stored as nothing",
                                   "load system with theme stored as nothing"}));
    EXPECT_TRUE(store->written.isEmpty());
    EXPECT_EQ(toggle.themeValue(), VeskThemeValues::system);
}

// With the look's holder the toggle starts from the choice it holds; without
// one (the kit's gallery), from the stored one.
TEST_F(LookControlsTest, TheToggleStartsFromTheHoldersChoiceOrWithoutOneTheStoredValue) {
    for (const bool withHolder : {true, false}) {
        SCOPED_TRACE(withHolder ? "holder" : "store");
        if (withHolder) {
            look->shown = VeskThemeValues::light;
        } else {
            // Without a registered holder the toggle has only the store to go by. The write is
            // awaited so that the value is there before the toggle is built.
            locator().unregister<VeskAppLook>();
            awaitTask(store->setString(QStringLiteral("theme"), QStringLiteral("light")));
        }
        ToggleThemeButton toggle;
        ASSERT_TRUE(pollUntil([&] { return toggle.themeValue() == VeskThemeValues::light; }, 2000));
        EXPECT_EQ(toggle.button()->options().icon, VeskSvgAsset::lightMode);
    }
}

// Steps 4 and 5 stand for 125 % and 150 %. A stored 1.3 lies between them and shows as step 4, and
// it stays stored as 1.3 until a different step is chosen.
TEST_F(LookControlsTest, AStoredScaleOf1_3ShowsAt125AndTheSameStepStoresNothing) {
    awaitTask(store->setString(QStringLiteral("font_scale"), QStringLiteral("1.3")));
    // Clears the log of the seeding write, so that the emptiness check below counts only what the
    // slider stores.
    store->written.clear();
    // The window's own look, drawn on a holder of the slider's window.
    VeskTheme holder{VeskThemeData::fallback()};
    QWidget window;
    VeskTheme::attach(&window, &holder);
    auto state = std::make_shared<VeskAppState>(QColor(Qt::blue), &holder);
    // The slider's first value is checked without polling, so the stored scale has to be loaded
    // before the slider is built.
    ASSERT_TRUE(pollUntil([&] { return state->isLoaded(); }, 2000));
    locator().unregister<VeskAppLook>();
    locator().registerSingleton<VeskAppLook>(state);
    auto *slider = new FontSizeSlider(&window);
    EXPECT_EQ(slider->slider()->value(), 4);
    EXPECT_EQ(slider->percentLabel()->text(), "125%");
    // 4.2 still falls on step 4, which is already shown, so the stored 1.3 is not replaced by
    // 1.25.
    slider->change(4.2);
    QCoreApplication::processEvents();
    EXPECT_TRUE(store->written.isEmpty());
    slider->change(5);
    // The window switches first, then the step is stored.
    EXPECT_DOUBLE_EQ(holder.textScale(), 1.5);
    // No events run between the change and this check, so the old value is still there; polling
    // first would let the write land and hide the order.
    EXPECT_EQ(store->value(QStringLiteral("font_scale")), QStringLiteral("1.3"));
    ASSERT_TRUE(pollUntil([&] { return !store->written.isEmpty(); }, 2000));
    EXPECT_EQ(store->written.last(), qMakePair(QStringLiteral("font_scale"), QStringLiteral("1.5")));
    EXPECT_EQ(slider->percentLabel()->text(), "150%");
    EXPECT_EQ(FontSizeSlider::percentText(0.8), "80%");
}

// With three sections, index 9 is brought down to 2 and -1 up to 0, so an out-of-range selection
// still shows a section.
TEST(VeskSettingsScaffoldTest, TheShownSectionIsTheSelectionClamped) {
    QList<VeskSettingsSection> sections;
    for (const char *t : {"General", "Appearance", "Advanced"})
        sections.append({QString::fromLatin1(t), [t] {
                             auto *l = new QLabel(QString::fromLatin1(t));
                             // The object name lets the test tell which section's builder made the
                             // view on show.
                             l->setObjectName(QStringLiteral("section ") + QString::fromLatin1(t));
                             return l;
                         }});
    VeskSettingsScaffold high(QStringLiteral("Ridovuvi"), sections, 9, [](int) {});
    EXPECT_EQ(high.shownIndex(), 2);
    EXPECT_EQ(high.sectionView()->objectName(), "section Advanced");
    QList<int> picked;
    VeskSettingsScaffold low(QStringLiteral("Ridovuvi"), sections, -1, [&](int i) { picked.append(i); });
    EXPECT_EQ(low.shownIndex(), 0);
    EXPECT_EQ(low.navigation()->selectedIndex(), 0);
    // A look switch keeps the section view (its state survives).
    QWidget *view = low.sectionView();
    {
        KitTestLook look(VeskThemeStyle::dorvaneV2);
        // Comparing pointers proves that the view was kept, where a rebuilt one could carry the
        // same name.
        EXPECT_EQ(low.sectionView(), view);
        EXPECT_EQ(low.navigation()->width(), 200);
    }
}

// A group of n rows has n - 1 dividers: none for one row, two for three.
TEST(VeskSettingsGroupTest, DividersOnlyBetweenRows) {
    VeskSettingsGroup one(QStringLiteral("Wallet"), QString(), {new VeskSettingsRow(QStringLiteral("Backup"))});
    EXPECT_EQ(one.dividerCount(), 0);
    VeskSettingsGroup three(QStringLiteral("Wallet"), QString(),
                            {new VeskSettingsRow(QStringLiteral("a")), new VeskSettingsRow(QStringLiteral("b")),
                             new VeskSettingsRow(QStringLiteral("c"))});
    EXPECT_EQ(three.dividerCount(), 2);
}

TEST(VeskSettingsRowTest, OnlyARowWithAnActionLightsUp) {
    VeskSettingsRow still(QStringLiteral("Version"));
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    // The enter event is sent straight to the row, so the test does not depend on where the real
    // pointer is.
    QCoreApplication::sendEvent(&still, &enter);
    EXPECT_FALSE(still.isHovered());
    EXPECT_FALSE(still.isTappable());
    VeskSettingsRowOptions o;
    o.onTap = [] {};
    o.destructive = true;
    VeskSettingsRow tap(QStringLiteral("Reset"), o);
    QCoreApplication::sendEvent(&tap, &enter);
    EXPECT_TRUE(tap.isHovered());
    // The title of a destructive row takes the look's error colour; the label is found by its
    // object name, which must stay as it is.
    EXPECT_EQ(tap.findChild<VeskTextView *>("settingsRowTitle")->currentColor(),
              VeskTheme::application().data().colors().error);
}
} // namespace
