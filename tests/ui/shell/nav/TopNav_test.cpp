#include "tests/support/ui/KitTestLook.h"
#include "tests/ui/routing/RouterTestSupport.h"
#include "ui/routing/TabRouter.h"
#include "ui/shell/nav/CompactBarsWidth.h"
#include "ui/shell/nav/QtTab.h"
#include "ui/shell/nav/TopNav.h"
#include "ui/theme/VeskTheme.h"

#include <QAccessible>
#include <QApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <memory>

namespace {

// A window with a tab router of `tabs` tabs under a top bar.
class TopNavTest : public ::testing::Test {
protected:
    void build(int tabs, std::vector<TopNavRoute> routes, int width = 1000) {
        std::vector<RouteEntry> children;
        QStringList names;
        for (int i = 0; i < tabs; ++i) {
            names.append(QStringLiteral("Tab%1").arg(i));
            children.push_back(plainEntry(names.back()));
        }
        window.reset(testWindow(width, 400));
        auto *col = new QVBoxLayout(window.get());
        col->setContentsMargins(0, 0, 0, 0);
        router = new TabRouter(children, names, 0, root);
        trailing = new QPushButton(QStringLiteral("Network"));
        nav = new TopNav(router, std::move(routes), trailing);
        col->addWidget(nav);
        col->addWidget(router, 1);
        QCoreApplication::processEvents();
    }

    // A click as a person makes it: through the window, where it lands.
    void clickThroughWindow(QWidget *target) {
        const QPoint at = target->mapTo(window.get(), target->rect().center());
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, at);
        QCoreApplication::processEvents();
    }

    RootRouter root{{}};
    std::unique_ptr<QWidget> window;
    TabRouter *router = nullptr;
    QPushButton *trailing = nullptr;
    TopNav *nav = nullptr;
};

std::vector<TopNavRoute> labelled(const QStringList &labels) {
    std::vector<TopNavRoute> routes;
    for (const QString &l : labels) {
        TopNavRoute r;
        r.label = l;
        routes.push_back(r);
    }
    return routes;
}

TEST_F(TopNavTest, UnderlineFollowsTabIndexAndSelectionFollowsPosition) {
    auto routes = labelled({"A", "B", "C"});
    // Entry 2 stands for tab 3, the way the settings entry stands for its tab.
    routes[2].tabIndex = 3;
    build(4, routes);
    EXPECT_EQ(nav->height(), TopNav::barHeight);
    EXPECT_TRUE(nav->tab(0)->isSelected());
    EXPECT_TRUE(nav->isUnderlined(0));

    router->setActiveIndex(3);
    EXPECT_TRUE(nav->isUnderlined(2));
    EXPECT_FALSE(nav->tab(2)->isSelected());
    router->setActiveIndex(2);
    EXPECT_TRUE(nav->tab(2)->isSelected());
    EXPECT_FALSE(nav->isUnderlined(2));
    for (int p : {0, 1}) EXPECT_FALSE(nav->tab(p)->isSelected() || nav->isUnderlined(p)) << p;
}

TEST_F(TopNavTest, TapSwitchesToThePositionUnlessTheEntryHasItsOwnAction) {
    auto routes = labelled({"A", "B"});
    int own = 0;
    TopNavRoute settings;
    settings.icon = VeskSvgAsset::tabSettings;
    settings.accessibleName = QStringLiteral("Settings");
    settings.onTap = [&own] { ++own; };
    routes.push_back(settings);
    build(3, routes);
    EXPECT_TRUE(nav->tab(2)->showsIcon());
    EXPECT_EQ(nav->tab(2)->accessibleText(), "Settings");

    clickThroughWindow(nav->tab(1));
    EXPECT_EQ(router->activeIndex(), 1);
    clickThroughWindow(nav->tab(2));
    EXPECT_EQ(own, 1);
    EXPECT_EQ(router->activeIndex(), 1);

    // From the keyboard as well.
    nav->tab(0)->setFocus();
    QTest::keyClick(nav->tab(0), Qt::Key_Space);
    EXPECT_EQ(router->activeIndex(), 0);
}

TEST_F(TopNavTest, GapIsCompactBelowTheCompactBarsWidth) {
    struct Case {
        int width;
        int gap;
    };
    for (const Case c : {Case{CompactBarsWidth::value - 1, 16}, Case{CompactBarsWidth::value, 30}}) {
        build(2, labelled({"A", "B"}), c.width);
        EXPECT_EQ(nav->gap(), c.gap) << c.width;
        EXPECT_EQ(nav->row()->layout()->spacing(), c.gap) << c.width;
    }
    // The gap follows a resize of the window.
    window->resize(CompactBarsWidth::value - 1, 400);
    QCoreApplication::processEvents();
    EXPECT_EQ(nav->row()->layout()->spacing(), 16);
}

// The bell ends the bar at the window's edge, where a flat look's button
// leaves its own padding round its picture; the Windows 95 look draws it as a
// raised box, which keeps that room from the edge.
TEST(TopNavBellTest, ABevelledBellKeepsRoomFromTheWindowsEdge) {
    std::unique_ptr<QWidget> window(testWindow(1000, 200));
    auto *col = new QVBoxLayout(window.get());
    col->setContentsMargins(0, 0, 0, 0);
    auto *bell = new QPushButton(QStringLiteral("Bell"));
    bell->setFixedSize(40, 30);
    auto *nav = new TopNav(nullptr, labelled({"A", "B"}), new QPushButton(QStringLiteral("Network")), bell);
    col->addWidget(nav);
    col->addStretch(1);
    // The look switched under the bar as well as the one it was made in.
    for (const VeskThemeStyle style : {VeskThemeStyle::win95, VeskThemeStyle::vesk, VeskThemeStyle::yssel,
                                       VeskThemeStyle::dorvaneV2, VeskThemeStyle::win95}) {
        SCOPED_TRACE(int(style));
        KitTestLook look(style);
        QCoreApplication::processEvents();
        const int room = nav->width() - bell->mapTo(nav, QPoint(bell->width(), 0)).x();
        EXPECT_EQ(room, style == VeskThemeStyle::win95 ? TopNav::bevelEndPadding : 0);
    }
}

// The gear of the settings tab grows with the labels beside it.
TEST(QtTabTest, AnIconTabGrowsWithTheText) {
    QtTab gear(std::nullopt, VeskSvgAsset::settings, false, [] {});
    const QSize small = gear.sizeHint();
    VeskTheme::application().setTextScale(2.0);
    const QSize large = gear.sizeHint();
    VeskTheme::application().setTextScale(1.0);
    EXPECT_EQ(small.width(), 18);
    EXPECT_EQ(large.width(), 36);
}

// At the full gap the entries would need a second run: the gap narrows (no
// further than the compact one) and they stay on one line, the bar at its
// height; where even that is too wide, they wrap.
TEST_F(TopNavTest, TheGapNarrowsBeforeTheEntriesWrap) {
    const QStringList labels = {"Parent Chain", "Explorer",      "BMM",    "Home",     "Ridovuvi",
                                "Messaging",    "Dutch Auction", "AMM",    "Explorer", "Auctions",
                                "Console",      "Withdrawals",   "Assets", "Settings"};
    build(int(labels.size()), labelled(labels), CompactBarsWidth::value);
    int entries = 0;
    for (int i = 0; i < labels.size(); ++i) entries += nav->tab(i)->parentWidget()->sizeHint().width();
    const int room = nav->tabList()->width();
    const int gaps = int(labels.size()) - 1;
    ASSERT_GT(entries + gaps * 30, room) << "the labels fit at the full gap: the case shows nothing";
    ASSERT_LE(entries + gaps * 16, room) << "the labels do not fit at the compact gap either";
    EXPECT_EQ(nav->gap(), 30);
    EXPECT_LT(nav->tabGap(), 30);
    EXPECT_GE(nav->tabGap(), 16);
    EXPECT_EQ(nav->height(), TopNav::barHeight);
    const int y = nav->tab(0)->mapTo(nav, QPoint(0, 0)).y();
    EXPECT_EQ(nav->tab(int(labels.size()) - 1)->mapTo(nav, QPoint(0, 0)).y(), y) << "the last entry wrapped";

    // A few entries keep the full gap.
    build(2, labelled({"A", "B"}), CompactBarsWidth::value);
    EXPECT_EQ(nav->tabGap(), 30);

    // Narrower still, they wrap onto a second run.
    build(int(labels.size()), labelled(labels), 700);
    EXPECT_GT(nav->height(), TopNav::barHeight);
}

TEST_F(TopNavTest, DisabledBarIgnoresThePointer) {
    build(2, labelled({"A", "B"}));
    int pressed = 0;
    QObject::connect(trailing, &QPushButton::clicked, [&pressed] { ++pressed; });
    nav->setBarDisabled(true);
    clickThroughWindow(nav->tab(1));
    clickThroughWindow(trailing);
    EXPECT_EQ(router->activeIndex(), 0);
    EXPECT_EQ(pressed, 0);
    EXPECT_TRUE(nav->row()->graphicsEffect());

    nav->setBarDisabled(false);
    clickThroughWindow(nav->tab(1));
    clickThroughWindow(trailing);
    EXPECT_EQ(router->activeIndex(), 1);
    EXPECT_EQ(pressed, 1);
    EXPECT_FALSE(nav->row()->graphicsEffect());
}

// The faded bar is inert to the keyboard too: the focus leaves it, Tab
// passes it by, and it takes the focus again once it is back.
TEST_F(TopNavTest, ADisabledBarTakesNoKeyboardFocus) {
    build(3, labelled({"A", "B", "C"}));
    auto *below = new QPushButton(QStringLiteral("below"));
    window->layout()->addWidget(below);
    below->show();
    QApplication::setActiveWindow(window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    const auto inBar = [&] {
        QWidget *f = QApplication::focusWidget();
        return f && nav->row()->isAncestorOf(f);
    };
    nav->tab(0)->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(inBar());

    nav->setBarDisabled(true);
    QCoreApplication::processEvents();
    EXPECT_FALSE(inBar()) << "the faded bar keeps the focus";
    below->setFocus(Qt::TabFocusReason);
    for (int i = 0; i < 4; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_FALSE(inBar()) << "Tab " << i << " stops in the faded bar";
    }
    nav->tab(1)->setFocus(Qt::TabFocusReason);
    EXPECT_FALSE(inBar());

    nav->setBarDisabled(false);
    nav->tab(1)->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(inBar());
}

TEST_F(TopNavTest, TabColourFollowsSelectionAndHover) {
    KitTestLook look(VeskThemeStyle::vesk);
    build(2, labelled({"A", "B"}));
    const auto &c = VeskTheme::application().data().colors();
    EXPECT_EQ(nav->tab(0)->color(), c.tabSelected);
    EXPECT_EQ(nav->tab(1)->color(), c.textHint);
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QCoreApplication::sendEvent(nav->tab(1), &enter);
    EXPECT_EQ(nav->tab(1)->color(), c.tabSelected);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(nav->tab(1), &leave);
    EXPECT_EQ(nav->tab(1)->color(), c.textHint);
}

} // namespace

namespace {

// The entries are a page tab list and one Tab stop, as a stock tab bar: Tab
// enters on the selected entry, the arrows move between entries, Enter or
// Space opens the one with the focus, and Tab goes on to the trailing control.
TEST_F(TopNavTest, TheEntriesAreOnePageTabListThatTheArrowsMoveThrough) {
    build(4, labelled({"Alpha", "Beta", "Gamma", "Delta"}));
    QApplication::setActiveWindow(window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    router->setActiveIndex(2);
    QCoreApplication::processEvents();
    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(nav->tabList());
    ASSERT_TRUE(list);
    EXPECT_EQ(list->role(), QAccessible::PageTabList);
    int tabs = 0;
    for (int i = 0; i < list->childCount(); ++i)
        for (QAccessibleInterface *c = list->child(i); c; c = c->childCount() ? c->child(0) : nullptr)
            if (c->role() == QAccessible::PageTab) ++tabs;
    EXPECT_EQ(tabs, 4) << "the list holds the entries, nothing else";
    EXPECT_FALSE(nav->tabList()->isAncestorOf(trailing));

    trailing->setFocusPolicy(Qt::StrongFocus);
    nav->tab(0)->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(nav->tab(0), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), trailing) << "one stop for all entries";
    QTest::keyClick(trailing, Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), nav->tab(2)) << "back in on the selected entry";
    QTest::keyClick(nav->tab(2), Qt::Key_Right);
    QTest::keyClick(nav->tab(3), Qt::Key_Right);
    EXPECT_EQ(QApplication::focusWidget(), nav->tab(0)) << "round the end";
    EXPECT_EQ(router->activeIndex(), 2) << "moving does not open";
    QTest::keyClick(nav->tab(0), Qt::Key_Return);
    EXPECT_EQ(router->activeIndex(), 0);
    QTest::keyClick(nav->tab(0), Qt::Key_Tab);
    QTest::keyClick(trailing, Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), nav->tab(0)) << "the new selection is the stop";
}

} // namespace
