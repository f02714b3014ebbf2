/*
 * Drives a list of sections the way a user and an owning widget would, and checks what it reports,
 * shows and exposes to a screen reader. A click or key press on the list reaches the owner as an
 * index through the callback; the selection moves only when the owner answers with
 * setSelectedIndex, so a callback that merely records leaves it where it was. The look tests set a
 * theme style first, then build the list and read colours and weights from its items or measure
 * painted pixels. The last test goes through the settings scaffold, which builds its navigation
 * from a shared factory.
 */
#include "tests/support/ui/KitKeyboard.h"
#include "tests/support/ui/KitTestLook.h"
#include "ui/shell/nav/SideNav.h"
#include "ui/shell/nav/SideNavItemView.h"
#include "ui/theme/VeskContrast.h"
#include "ui/theme/VeskTheme.h"
#include "ui/widgets/settings/VeskSettingsScaffold.h"

#include <QAccessible>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

QList<SideNavItem> threeItems() { return {{"Appearance"}, {"Reset"}, {"About"}}; }

// Sends the enter or leave event straight to the widget, and sendEvent delivers it before
// returning. The result can be checked on the next line, with no real pointer and no shown window.
void hover(QWidget *w, bool on) {
    if (on) {
        QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
        QCoreApplication::sendEvent(w, &enter);
    } else {
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(w, &leave);
    }
}

TEST(SideNavTest, SelectedIndexOutsideTheListSelectsNothing) {
    // The two nearest misses for three items: -1 lies just before index 0, and 3 just past the
    // last index, 2.
    for (int selected : {-1, 3}) {
        SideNav nav(threeItems(), 200, {}, selected);
        for (int i = 0; i < nav.count(); ++i) EXPECT_FALSE(nav.item(i)->isSelected()) << selected << i;
    }
}

TEST(SideNavTest, TapAndArrowKeysReportTheIndexToTheOwner) {
    std::vector<int> reported;
    std::unique_ptr<QWidget> window(testWindow(300, 300));
    auto *nav = new SideNav(
        threeItems(), 200, [&reported](int i) { reported.push_back(i); }, 0, window.get());
    nav->show();
    QTest::mouseClick(nav->item(2), Qt::LeftButton);
    // The owner selects; the list itself does not.
    EXPECT_EQ(nav->selectedIndex(), 0);
    nav->setFocus();
    // The callback only records, so the selection is still 0 after the click on item 2. Down
    // therefore reports 0 + 1 = 1, not 3, and the list as a whole is {2, 1}.
    QTest::keyClick(nav, Qt::Key_Down);
    QTest::keyClick(nav, Qt::Key_Up); // already at the first: nothing
    EXPECT_EQ(reported, (std::vector<int>{2, 1}));
    nav->setSelectedIndex(1);
    EXPECT_TRUE(nav->item(1)->isSelected());
    EXPECT_EQ(nav->accessibleValueText(), "Reset");
}

// Home and End report the first and the last section; a screen reader hears
// a named list whose selected entry is the focused one.
TEST(SideNavTest, HomeAndEndReachTheEndsAndTheSelectedEntryIsTheFocusedOne) {
    auto window = keyboardWindow(300, 300);
    // Declared before it is assigned because the callback captures the variable by reference. It
    // is read when a key is pressed, and by then it points to the list.
    SideNav *nav = nullptr;
    nav = new SideNav(
        threeItems(), 200, [&nav](int i) { nav->setSelectedIndex(i); }, 0, window.get());
    nav->show();
    focusOn(nav);
    ASSERT_TRUE(nav->hasFocus());
    QTest::keyClick(nav, Qt::Key_End);
    EXPECT_EQ(nav->selectedIndex(), 2);
    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(nav);
    EXPECT_EQ(list->role(), QAccessible::List);
    EXPECT_EQ(list->text(QAccessible::Name), "Sections");
    ASSERT_TRUE(list->focusChild());
    EXPECT_EQ(list->focusChild()->object(), nav->item(2));
    EXPECT_TRUE(list->focusChild()->state().focused);
    QTest::keyClick(nav, Qt::Key_Home);
    EXPECT_EQ(nav->selectedIndex(), 0);
    // The child is asked for again, since the focused entry must follow the selection from item 2
    // back to item 0.
    EXPECT_EQ(list->focusChild()->object(), nav->item(0));
}

TEST(SideNavTest, CardLookKeepsUnselectedLabelsSecondaryEvenWhenHovered) {
    KitTestLook look(VeskThemeStyle::dorvaneV2);
    const auto &c = VeskTheme::application().data().colors();
    SideNav nav(threeItems(), 200, {}, 0);
    SideNavItemView *other = nav.item(1);
    EXPECT_EQ(other->backgroundColor(), QColor(Qt::transparent));
    EXPECT_EQ(other->labelColor(), c.textSecondary);
    EXPECT_EQ(other->labelFont().weight(), QFont::Normal);
    hover(other, true);
    EXPECT_EQ(other->backgroundColor(), c.surfaceSecondary);
    EXPECT_EQ(other->labelColor(), c.textSecondary);
    EXPECT_GT(nav.item(0)->labelFont().weight(), QFont::Normal);
    EXPECT_EQ(nav.item(0)->labelColor(), c.text);
}

TEST(SideNavTest, OtherLooksHighlightOnSurfaceInBold) {
    KitTestLook look(VeskThemeStyle::vesk);
    const auto &c = VeskTheme::application().data().colors();
    SideNav nav(threeItems(), 200, {}, 0);
    EXPECT_EQ(nav.item(0)->backgroundColor(), c.surface);
    EXPECT_GT(nav.item(1)->labelFont().weight(), QFont::Normal);
    EXPECT_EQ(nav.item(1)->labelColor(), c.text);
    hover(nav.item(1), true);
    EXPECT_EQ(nav.item(1)->backgroundColor(), c.surface);
    hover(nav.item(1), false);
    EXPECT_EQ(nav.item(1)->backgroundColor(), QColor(Qt::transparent));
}

// The chosen section is marked by more than a fill a shade off the
// background (1.03:1 in Yssel dark): some of its drawing reaches 3:1 against
// the background in every look, light and dark.
TEST(SideNavTest, TheChosenSectionIsMarkedAtThreeToOneInEveryLook) {
    for (const VeskThemeStyle style :
         {VeskThemeStyle::vesk, VeskThemeStyle::win95, VeskThemeStyle::yssel, VeskThemeStyle::dorvaneV2}) {
        for (const bool light : {true, false}) {
            SCOPED_TRACE(std::string(toName(style).toUtf8()) + (light ? " light" : " dark"));
            KitTestLook look(style, light);
            const QColor background = VeskTheme::application().data().colors().background;
            std::unique_ptr<QWidget> window(testWindow(300, 200));
            // The window paints the same background colour that the ratios are taken against, so
            // unmarked pixels of the item come out at about 1:1.
            window->setAutoFillBackground(true);
            QPalette pal = window->palette();
            pal.setColor(QPalette::Window, background);
            window->setPalette(pal);
            // No label: only the mark of the choice is measured.
            auto *nav = new SideNav({{QString()}, {QString()}}, 200, {}, 0, window.get());
            nav->show();
            QCoreApplication::processEvents();
            SideNavItemView *chosen = nav->item(0);
            const QImage shot =
                window->grab(QRect(chosen->mapTo(window.get(), QPoint(0, 0)), chosen->size())).toImage();
            // Equal colours give 1, the lowest contrast ratio there is. The maximum over all
            // pixels is kept, so a thin line or a small mark is enough to pass, while a faint fill
            // alone is not.
            double best = 1;
            for (int y = 0; y < shot.height(); ++y)
                for (int x = 0; x < shot.width(); ++x)
                    best = std::max(best, VeskContrast::ratio(QColor(shot.pixel(x, y)), background));
            EXPECT_GE(best, VeskContrast::kNonText);
        }
    }
}

TEST(SideNavTest, InstalledItIsTheSettingsLayoutsNavigation) {
    SideNav::install();
    QList<VeskSettingsSection> sections;
    for (const auto &item : threeItems()) sections.append({item.label, [] { return new QWidget; }});
    VeskSettingsScaffold scaffold("Sub", sections, 1, {});
    auto *nav = qobject_cast<SideNav *>(scaffold.navigation());
    ASSERT_TRUE(nav);
    EXPECT_TRUE(nav->item(1)->isSelected());
    // The factory is shared by the whole process; emptying it keeps this navigation out of tests
    // that run later.
    SettingsNavigation::setFactory({});
}

} // namespace
