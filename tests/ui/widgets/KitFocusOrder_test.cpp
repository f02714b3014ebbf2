// Where Tab goes in a window built in any order, how modal layers keep the
// focus, groups that are one Tab stop, and the focus ring at a window's edge.
#include "tests/support/Polling.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ui/KitKeyboard.h"
#include "tests/support/ui/KitTestLook.h"
#include "ui/widgets/buttons/VeskButton.h"
#include "ui/widgets/containers/VeskMenu.h"
#include "ui/widgets/containers/VeskMenuEntity.h"
#include "ui/widgets/containers/VeskMenuLayer.h"
#include "ui/widgets/core/VeskFocusRing.h"
#include "ui/widgets/core/VeskOverlayHost.h"
#include "ui/widgets/core/VeskRovingFocus.h"
#include "ui/widgets/core/VeskScrollArea.h"
#include "ui/widgets/core/VeskTabOrder.h"
#include "ui/widgets/core/VeskTextView.h"
#include "ui/widgets/dialogs/VeskDialogRoute.h"
#include "ui/widgets/dialogs/VeskDialogs.h"
#include "ui/widgets/inputs/VeskTextField.h"
#include "ui/widgets/inputs/VeskTextFieldBox.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollBar>
#include <QVBoxLayout>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

namespace {

class PanelEntity : public VeskMenuEntity {
public:
    qreal entityWidth() const override { return 300; }
};

VeskButton *button(const QString &label) {
    auto *b = new VeskButton(label, VeskButton::sync([] {}));
    b->setObjectName(label);
    return b;
}

// The names of the stops Tab reaches from `start`, `count` presses long.
QStringList walk(QWidget *start, int count, Qt::Key key = Qt::Key_Tab) {
    focusOn(start);
    QStringList names{start->objectName()};
    for (int i = 0; i < count; ++i) {
        pressKey(key);
        QWidget *now = QApplication::focusWidget();
        names << (now ? now->objectName() : QStringLiteral("<none>"));
    }
    return names;
}

// A page of tabs built lazily joins its window last; columns are nested
// layouts; a header is made after the content it sits above. Tab reads the
// window all the same: the bar, the page top to bottom (a column down before
// the next), then the bar below.
TEST(KitFocusOrderTest, TabFollowsTheWindowsReadingOrderWhateverOrderItWasBuiltIn) {
    auto window = keyboardWindow(900, 600);
    auto *col = new QVBoxLayout(window.get());
    auto *bottom = new QWidget;
    auto *bottomRow = new QHBoxLayout(bottom);
    bottomRow->addWidget(button("balance"));
    bottomRow->addWidget(button("status"));
    auto *top = new QWidget;
    auto *topRow = new QHBoxLayout(top);
    topRow->addWidget(button("home"));
    topRow->addWidget(button("settings"));
    auto *pageSlot = new QVBoxLayout;
    col->addWidget(top);
    col->addLayout(pageSlot, 1);
    col->addWidget(bottom);
    QCoreApplication::processEvents();
    // The page comes later, as a tab built on first use.
    auto *page = new QWidget;
    auto *columns = new QHBoxLayout(page);
    auto *left = new QVBoxLayout;
    auto *right = new QVBoxLayout;
    columns->addLayout(left);
    columns->addLayout(right);
    right->addWidget(button("search"));
    left->addWidget(button("send"));
    left->addWidget(button("receive"));
    right->addWidget(button("results"));
    // A header added after the content, inserted above it.
    left->insertWidget(0, button("title"));
    pageSlot->addWidget(page);
    page->show();
    QCoreApplication::processEvents();

    const QStringList expected{"home",   "settings", "title",   "send",   "receive",
                               "search", "results",  "balance", "status", "home"};
    EXPECT_EQ(walk(window->findChild<QWidget *>("home"), 9), expected);
    QStringList back = expected;
    std::reverse(back.begin(), back.end());
    EXPECT_EQ(walk(window->findChild<QWidget *>("home"), 9, Qt::Key_Backtab), back);
}

TEST(KitFocusOrderTest, WidgetsPlacedByHandReadTopToBottomAndAlongALineLeftToRight) {
    auto window = keyboardWindow(600, 400);
    auto *canvas = new QWidget(window.get());
    canvas->setGeometry(0, 0, 600, 400);
    canvas->show();
    const struct {
        const char *name;
        QRect at;
    } placed[] = {{"d", {10, 200, 100, 30}},
                  {"b", {300, 12, 100, 30}},
                  {"a", {10, 10, 100, 36}},
                  {"c", {10, 100, 100, 30}},
                  {"e", {300, 204, 100, 30}}};
    for (const auto &p : placed) {
        VeskButton *b = button(QString::fromLatin1(p.name));
        b->setParent(canvas);
        b->setGeometry(p.at);
        b->show();
    }
    QStringList order;
    for (QWidget *w : veskReadingOrder(window.get())) order << w->objectName();
    EXPECT_EQ(order, QStringList({"a", "b", "c", "d", "e"}));
}

class ModalFocus : public ::testing::Test {
protected:
    void SetUp() override {
        window = keyboardWindow(800, 600);
        auto *l = new QVBoxLayout(window.get());
        opener = button("opener");
        behind = button("behind");
        l->addWidget(opener);
        l->addWidget(behind);
        focusOn(opener);
    }
    void TearDown() override {
        for (VeskDialogRoute *r : VeskDialogRoute::openIn(window.get())) r->close();
        flushDeletes();
    }
    VeskDialogRoute *openDialog(QWidget **content) {
        running.emplace(VeskDialogs::widgetDialog(window.get(), QStringLiteral("Daemon Status"), [content] {
            auto *w = new QWidget;
            auto *l = new QVBoxLayout(w);
            auto *card = new QWidget;
            card->setObjectName(QStringLiteral("card"));
            auto *row = new QHBoxLayout(card);
            row->addWidget(button("logs"));
            row->addWidget(button("stop"));
            l->addWidget(card);
            *content = w;
            return w;
        }));
        QCoreApplication::processEvents();
        const auto open = VeskDialogRoute::openIn(window.get());
        return open.isEmpty() ? nullptr : open.last();
    }
    std::unique_ptr<QWidget> window;
    QWidget *opener = nullptr;
    QWidget *behind = nullptr;
    std::optional<QCoro::Task<QVariant>> running;
};

// A dialog whose content is rebuilt while a control of it has the focus (the
// daemon cards redrawn on every change) keeps the focus inside; so does a
// focus moved into the page below, and Tab from nothing.
TEST_F(ModalFocus, TheFocusNeverLeavesAnOpenDialogForThePageBehindIt) {
    QWidget *content = nullptr;
    VeskDialogRoute *route = openDialog(&content);
    ASSERT_TRUE(route);
    auto *card = content->findChild<QWidget *>(QStringLiteral("card"));
    content->findChild<QWidget *>(QStringLiteral("stop"))->setFocus(Qt::TabFocusReason);
    // The card is taken down and made again.
    auto *fresh = new QWidget;
    auto *row = new QHBoxLayout(fresh);
    row->addWidget(button("logs"));
    row->addWidget(button("stop"));
    delete content->layout()->replaceWidget(card, fresh); // the old card's layout item is ours to free
    delete card;
    flushDeletes();
    ASSERT_TRUE(QApplication::focusWidget());
    EXPECT_TRUE(route->isAncestorOf(QApplication::focusWidget()))
        << "focus went to " << QApplication::focusWidget()->objectName().toStdString();
    for (int i = 0; i < 6; ++i) {
        pressKey(Qt::Key_Tab);
        EXPECT_TRUE(route->isAncestorOf(QApplication::focusWidget())) << "press " << i;
    }
    behind->setFocus(Qt::OtherFocusReason);
    EXPECT_TRUE(route->isAncestorOf(QApplication::focusWidget())) << "the page behind cannot take it";
    pressKey(Qt::Key_Escape);
    flushDeletes();
    EXPECT_TRUE(VeskDialogRoute::openIn(window.get()).isEmpty()) << "Escape closes it";
    EXPECT_EQ(QApplication::focusWidget(), opener) << "and the focus is back on the opener";
}

// A panel of controls in a menu (the notifications' "Clear all" and
// "Dismiss"): opened from the keyboard it starts on its first control, Tab
// goes round its controls and stays in it, and closing gives the focus back.
TEST_F(ModalFocus, TabReachesTheControlsOfAMenuPanelAndStaysInIt) {
    auto *panel = new PanelEntity;
    auto *l = new QHBoxLayout(panel);
    l->addWidget(button("clearAll"));
    l->addWidget(button("dismiss"));
    auto *menu = new VeskMenu({panel}, 300.0);
    pressKey(Qt::Key_Space); // the window is used from the keyboard
    auto shown = showVeskMenu(window.get(), menu, window->mapToGlobal(QPoint(10, 10)));
    QCoreApplication::processEvents();
    VeskMenuLayer *layer = VeskMenuLayer::openIn(window.get());
    ASSERT_TRUE(layer);
    ASSERT_TRUE(QApplication::focusWidget());
    EXPECT_EQ(QApplication::focusWidget()->objectName(), "clearAll");
    ASSERT_TRUE(VeskFocusRing::current()) << "with its ring";
    pressKey(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget()->objectName(), "dismiss");
    pressKey(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget()->objectName(), "clearAll") << "round the panel, never to the page";
    pressKey(Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget()->objectName(), "dismiss");
    // The focused control goes away (the history was cleared): the menu keeps the focus.
    delete menu->findChild<QWidget *>(QStringLiteral("dismiss"));
    flushDeletes();
    ASSERT_TRUE(QApplication::focusWidget());
    EXPECT_TRUE(layer->isAncestorOf(QApplication::focusWidget()) || layer->hasFocus());
    pressKey(Qt::Key_Escape);
    flushDeletes();
    EXPECT_FALSE(VeskMenuLayer::openIn(window.get()));
    EXPECT_EQ(QApplication::focusWidget(), opener);
}

// A panel with nothing to operate (the notifications' "No notifications"):
// Tab and Shift+Tab close it and go on from where it was opened, as though it
// had not been there, instead of doing nothing.
TEST_F(ModalFocus, TabOutOfAPanelWithNothingToOperateClosesItAndGoesOn) {
    const struct {
        QWidget *from;
        Qt::Key key;
        QWidget *to;
    } cases[] = {{opener, Qt::Key_Tab, behind}, {behind, Qt::Key_Backtab, opener}};
    for (const auto &c : cases) {
        focusOn(c.from);
        auto *panel = new PanelEntity;
        (new QHBoxLayout(panel))->addWidget(new QLabel(QStringLiteral("No notifications")));
        auto *menu = new VeskMenu({panel}, 300.0);
        pressKey(Qt::Key_Space); // the window is used from the keyboard
        auto shown = showVeskMenu(window.get(), menu, window->mapToGlobal(QPoint(10, 10)));
        QCoreApplication::processEvents();
        ASSERT_TRUE(VeskMenuLayer::openIn(window.get()));
        pressKey(c.key);
        flushDeletes();
        EXPECT_FALSE(VeskMenuLayer::openIn(window.get())) << "key " << c.key << " left the panel open";
        EXPECT_EQ(QApplication::focusWidget(), c.to) << "key " << c.key;
    }
}

// A tab bar, a menu bar and a radio group are one Tab stop each: Tab enters
// on the home member and leaves from any; the arrows go round the members.
TEST(KitFocusOrderTest, ARovingGroupIsOneTabStopAndTheArrowsMoveInsideIt) {
    auto window = keyboardWindow(600, 300);
    auto *l = new QHBoxLayout(window.get());
    QList<QWidget *> members;
    l->addWidget(button("before"));
    for (const char *n : {"one", "two", "three"}) {
        members << button(QString::fromLatin1(n));
        l->addWidget(members.last());
    }
    l->addWidget(button("after"));
    QStringList moved;
    VeskRovingFocus::Options o;
    o.moved = [&](QWidget *w) { moved << w->objectName(); };
    auto *group = new VeskRovingFocus(window.get(), o);
    group->setMembers(members);
    group->setHome(members[1]);
    QCoreApplication::processEvents();

    EXPECT_EQ(walk(window->findChild<QWidget *>("before"), 2), QStringList({"before", "two", "after"}));
    pressKey(Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), members[1]) << "back in on the home member";
    pressKey(Qt::Key_Right);
    pressKey(Qt::Key_Right);
    EXPECT_EQ(QApplication::focusWidget(), members[0]) << "round the end";
    EXPECT_EQ(moved, QStringList({"three", "one"}));
    pressKey(Qt::Key_End);
    EXPECT_EQ(QApplication::focusWidget(), members[2]);
    pressKey(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget()->objectName(), "after") << "Tab leaves from any member";
    pressKey(Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), members[1]) << "and comes back on the home member";
    members[0]->hide();
    pressKey(Qt::Key_Home);
    EXPECT_EQ(QApplication::focusWidget(), members[1]) << "hidden members are passed";
}

// The ring of a control at the window's edge (the bell at the top right) is
// drawn whole inside the control instead of being cut or squeezed against
// the edge; a control with room round it keeps its ring outside.
TEST(KitFocusOrderTest, TheRingIsNeverCutByTheWindowsEdge) {
    KitTestLook look(VeskThemeStyle::yssel, false);
    auto window = keyboardWindow(400, 300);
    auto *inside = button("inside");
    inside->setParent(window.get());
    inside->setGeometry(100, 100, 80, 30);
    // A flat icon button, as the bell is: its face is not drawn in the ring's colour.
    VeskButtonOptions icon;
    icon.variant = ButtonVariant::icon;
    icon.icon = VeskSvgAsset::bell;
    auto *corner = new VeskButton(QString(), VeskButton::sync([] {}), icon);
    corner->setObjectName(QStringLiteral("corner"));
    corner->setParent(window.get());
    corner->setGeometry(400 - 40, 0, 40, 30);
    inside->show();
    corner->show();
    focusOn(inside);
    pressKey(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), corner);
    VeskFocusRing *ring = VeskFocusRing::current();
    ASSERT_TRUE(ring);
    const QRectF r = ring->ringRect();
    const qreal half = VeskFocusRing::kWidth / 2;
    EXPECT_GE(r.top() - half, 1) << "the whole line is in the window, off its edge";
    EXPECT_LE(r.right() + half, 400 - 1);
    EXPECT_EQ(r, QRectF(400 - 40 + 2, 2, 40 - 4, 30 - 4)) << "inside the control, as far in on every side";
    const QImage shot = window->grab().toImage();
    const QRgb primary = VeskTheme::application().data().colors().primary.rgb();
    EXPECT_EQ(shot.pixelColor(398, 15).rgb(), primary) << "the right side drawn just inside the edge";
    EXPECT_EQ(shot.pixelColor(380, 1).rgb(), primary) << "the top side too";
    EXPECT_EQ(shot.pixelColor(361, 15).rgb(), primary) << "the left side as far in";
    EXPECT_NE(shot.pixelColor(399, 15).rgb(), primary) << "the edge's own column left clear";

    pressKey(Qt::Key_Backtab);
    ASSERT_EQ(QApplication::focusWidget(), inside);
    ring = VeskFocusRing::current();
    ASSERT_TRUE(ring);
    EXPECT_EQ(ring->ringRect(), QRectF(100 - 2, 100 - 2, 80 + 4, 30 + 4)) << "outside the control where there is room";
}

// A field that Tab brings into a scrolled view shows with the label above it,
// whether the focus comes from outside the view or from another field in it,
// forwards or backwards, and whichever way the view has to scroll.
TEST(KitFocusOrderTest, AFieldTabbedIntoAScrolledViewShowsWithItsLabel) {
    auto window = keyboardWindow(500, 400);
    auto *col = new QVBoxLayout(window.get());
    col->addWidget(button("above"));
    auto *area = new VeskScrollArea;
    auto *content = new QWidget;
    auto *fields = new QVBoxLayout(content);
    QList<VeskTextField *> made;
    for (int i = 0; i < 3; ++i) {
        if (i > 0) fields->addSpacing(600);
        VeskTextFieldOptions o;
        o.label = QStringLiteral("Label %1").arg(i);
        made << new VeskTextField(o);
        made.last()->setObjectName(QStringLiteral("field%1").arg(i));
        fields->addWidget(made.last());
    }
    area->setContent(content);
    col->addWidget(area, 1);
    col->addWidget(button("below"));
    QCoreApplication::processEvents();
    QWidget *above = window->findChild<QWidget *>("above");
    QWidget *below = window->findChild<QWidget *>("below");
    const auto editor = [&](int i) { return made[i]->findChild<QWidget *>(QStringLiteral("fieldEditor")); };
    QScrollBar *bar = area->verticalScrollBar();
    const struct {
        const char *what;
        std::function<QWidget *()> from;
        int scrolledTo; // 0: the top, 1: the bottom
        Qt::Key key;
        int field;
    } cases[] = {
        {"Tab from above the view", [&] { return above; }, 1, Qt::Key_Tab, 0},
        {"Shift+Tab from below the view", [&] { return below; }, 0, Qt::Key_Backtab, 2},
        {"Tab from the field before", [&] { return editor(0); }, 0, Qt::Key_Tab, 1},
        {"Shift+Tab from the field after", [&] { return editor(2); }, 1, Qt::Key_Backtab, 1},
    };
    for (const auto &c : cases) {
        focusOn(c.from());
        bar->setValue(c.scrolledTo ? bar->maximum() : bar->minimum());
        QCoreApplication::processEvents();
        pressKey(c.key);
        runQueuedEvents();
        ASSERT_EQ(QApplication::focusWidget(), editor(c.field)) << c.what;
        QWidget *label = made[c.field]->findChild<VeskTextView *>(QStringLiteral("fieldLabel"));
        ASSERT_TRUE(label);
        const QRect viewport = area->viewport()->rect();
        const QRect labelAt(label->mapTo(area->viewport(), QPoint(0, 0)), label->size());
        const QRect boxAt(made[c.field]->box()->mapTo(area->viewport(), QPoint(0, 0)), made[c.field]->box()->size());
        EXPECT_TRUE(viewport.contains(labelAt)) << c.what << ": the label lies at " << labelAt.top() << ".."
                                                << labelAt.bottom() << " of 0.." << viewport.bottom();
        EXPECT_TRUE(viewport.contains(boxAt))
            << c.what << ": the field lies at " << boxAt.top() << ".." << boxAt.bottom();
    }
}

} // namespace
