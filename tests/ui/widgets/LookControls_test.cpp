#include "core/utils/ServiceLocator.h"
#include "tests/support/Polling.h"
#include "tests/support/QtPrinters.h"
#include "tests/ui/widgets/KitTestLook.h"
#include "ui/config/FontScaleSettings.h"
#include "ui/config/ThemeSettingStore.h"
#include "ui/config/VeskAppLook.h"
#include "ui/config/VeskFontScale.h"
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
// Records the order of stores and look reloads.
struct Journal {
    QStringList events;
};

class FakeThemeStore : public ThemeSettingStore {
public:
    explicit FakeThemeStore(Journal &j) : j_(j) {}
    QCoro::Task<VeskThemeValues> readTheme() override { co_return stored; }
    QCoro::Task<void> storeTheme(VeskThemeValues v) override {
        j_.events << "store " + toName(v);
        stored = v;
        co_return;
    }
    VeskThemeValues stored = VeskThemeValues::system;

private:
    Journal &j_;
};

class FakeAppLook : public VeskAppLook {
public:
    explicit FakeAppLook(Journal &j) : j_(j) {}
    QCoro::Task<void> loadTheme(std::optional<VeskThemeValues> v) override {
        j_.events << "load " + (v ? toName(*v) : QStringLiteral("stored"));
        co_return;
    }
    QCoro::Task<void> loadFontScale(double s) override {
        j_.events << "scale " + QString::number(s);
        co_return;
    }

private:
    Journal &j_;
};

class FakeFontScale : public FontScaleSettings {
public:
    explicit FakeFontScale(Journal &j, double scale) : j_(j), scale_(scale) {}
    double fontScale() const override { return scale_; }
    QCoro::Task<void> updateFontScale(double s) override {
        j_.events << "store scale " + QString::number(s);
        scale_ = VeskFontScale::nearest(s);
        notifyListeners();
        co_return;
    }

private:
    Journal &j_;
    double scale_;
};

struct LookControlsTest : ::testing::Test {
    void SetUp() override {
        locator().reset();
        store = std::make_shared<FakeThemeStore>(journal);
        locator().registerSingleton<ThemeSettingStore>(store);
        locator().registerSingleton<VeskAppLook>(std::make_shared<FakeAppLook>(journal));
    }
    void TearDown() override { locator().reset(); }
    Journal journal;
    std::shared_ptr<FakeThemeStore> store;
};

TEST_F(LookControlsTest, ThreePressesFromSystemGoDarkLightSystemStoringBeforeEachReload) {
    ToggleThemeButton toggle;
    QCoreApplication::processEvents();
    EXPECT_EQ(toggle.themeValue(), VeskThemeValues::system);
    EXPECT_EQ(toggle.button()->options().icon, VeskSvgAsset::lightDarkMode);
    for (int i = 0; i < 3; ++i) {
        toggle.button()->click();
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(journal.events, (QStringList{"store dark", "load dark", "store light", "load light", "store system",
                                           "load system"}));
    EXPECT_EQ(toggle.themeValue(), VeskThemeValues::system);
}

TEST_F(LookControlsTest, TheToggleStartsFromTheStoredValue) {
    store->stored = VeskThemeValues::light;
    ToggleThemeButton toggle;
    QCoreApplication::processEvents();
    EXPECT_EQ(toggle.themeValue(), VeskThemeValues::light);
    EXPECT_EQ(toggle.button()->options().icon, VeskSvgAsset::lightMode);
}

TEST_F(LookControlsTest, AStoredScaleOf1_3ShowsAt125AndTheSameStepStoresNothing) {
    FakeFontScale scale(journal, 1.3);
    FontSizeSlider slider(&scale);
    EXPECT_EQ(slider.slider()->value(), 4);
    EXPECT_EQ(slider.percentLabel()->text(), "125%");
    slider.change(4.2);
    QCoreApplication::processEvents();
    EXPECT_TRUE(journal.events.isEmpty());
    slider.change(5);
    QCoreApplication::processEvents();
    EXPECT_EQ(journal.events, (QStringList{"scale 1.5", "store scale 1.5"}));
    EXPECT_EQ(slider.percentLabel()->text(), "150%");
    EXPECT_EQ(FontSizeSlider::percentText(0.8), "80%");
    EXPECT_EQ(VeskFontScale::nearest(0.85), 0.8); // a tie takes the earlier step
}

TEST(VeskSettingsScaffoldTest, TheShownSectionIsTheSelectionClamped) {
    QList<VeskSettingsSection> sections;
    for (const char *t : {"General", "Appearance", "Advanced"})
        sections.append({QString::fromLatin1(t), [t] {
                             auto *l = new QLabel(QString::fromLatin1(t));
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
        EXPECT_EQ(low.sectionView(), view);
        EXPECT_EQ(low.navigation()->width(), 200);
    }
}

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
    QCoreApplication::sendEvent(&still, &enter);
    EXPECT_FALSE(still.isHovered());
    EXPECT_FALSE(still.isTappable());
    VeskSettingsRowOptions o;
    o.onTap = [] {};
    o.destructive = true;
    VeskSettingsRow tap(QStringLiteral("Reset"), o);
    QCoreApplication::sendEvent(&tap, &enter);
    EXPECT_TRUE(tap.isHovered());
    EXPECT_EQ(tap.findChild<VeskTextView *>("settingsRowTitle")->currentColor(),
              VeskTheme::application().data().colors().error);
}
} // namespace
