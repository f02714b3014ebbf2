// The assembled home shell from the keyboard and to a screen reader, on the
// real main window against the stand-in daemon: where Tab goes on every page
// of the top bar, and what the accessibility tree of the home page and of one
// dialog of each kind says.
#include "app/pages/assetexplorer/AssetDetailsPanel.h"
#include "app/pages/dutchauction/DutchAuctionDetailsPanel.h"
#include "app/pages/dutchauction/DutchAuctionTabPage.h"
#include "app/pages/dutchauction/DutchAuctionTableModel.h"
#include "app/providers/RidovuviProvider.h"
#include "core/providers/notifications/NotificationProvider.h"
#include "core/utils/Async.h"
#include "core/utils/ServiceLocator.h"
#include "tests/support/AwaitTask.h"
#include "tests/support/Polling.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/StandinDaemon.h"
#include "tests/support/program/StartedProgram.h"
#include "ui/frame/daemon/DaemonConnectionCard.h"
#include "ui/frame/homepage/HomepageView.h"
#include "ui/frame/nav/BottomNav.h"
#include "ui/frame/nav/DaemonStatusCards.h"
#include "ui/frame/notifications/NotificationBell.h"
#include "ui/pages/chainexplorer/BlockStrip.h"
#include "ui/pages/chainsettings/ChainSettingsModal.h"
#include "ui/pages/configeditors/BitcoinConfEditorPage.h"
#include "ui/pages/configeditors/EnforcerConfEditorPage.h"
#include "ui/pages/configeditors/SidechainConfEditorPage.h"
#include "ui/routing/ShellRoutes.h"
#include "ui/routing/TabRouter.h"
#include "ui/shell/AppRouter.h"
#include "ui/shell/HomeCommands.h"
#include "ui/shell/ShellCommands.h"
#include "ui/shell/Shutdown.h"
#include "ui/shell/SidechainHomePage.h"
#include "ui/shell/SidechainStartup.h"
#include "ui/shell/nav/QtTab.h"
#include "ui/shell/nav/TopNav.h"
#include "ui/theme/VeskTheme.h"
#include "ui/widgets/buttons/VeskIconBoxButton.h"
#include "ui/widgets/buttons/VeskRowMenuButton.h"
#include "ui/widgets/containers/VeskMenuItem.h"
#include "ui/widgets/containers/VeskMenuLayer.h"
#include "ui/widgets/containers/VeskSegments.h"
#include "ui/widgets/containers/VeskTable.h"
#include "ui/widgets/core/VeskAccessible.h"
#include "ui/widgets/core/VeskTabOrder.h"
#include "ui/widgets/core/VeskTextView.h"
#include "ui/widgets/dialogs/VeskDialogActionButton.h"
#include "ui/widgets/dialogs/VeskDialogRoute.h"
#include "ui/widgets/menubar/VeskMenuBar.h"
#include "ui/widgets/palette/VeskCommandPalette.h"

#include <QAbstractScrollArea>
#include <QAccessible>
#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QHash>
#include <QLabel>
#include <QSet>
#include <QTest>
#include <gtest/gtest.h>

using Json = StandinDaemon::Json;

namespace {

const QStringList kTopOfWindow = {"menuBarButton", "topNavTab%1", "veskDropdown", "notificationBellButton"};
const QStringList kFootOfWindow = {"balanceDisplay", "balanceRefresh", "connectionMonitorArea", "resetButtonTap"};

// What each page of the top bar holds between the two bars, in reading order.
const QList<QStringList> kPages = {
    /* Parent Chain */ {"depositHelp", "fieldEditor", "copyButton", "VeskTappable", "fieldEditor", "withdrawPaste",
                        "fieldEditor", "withdrawMax", "fieldEditor", "withdrawSend"},
    /* Explorer */ {"explorerSegments", "fieldEditor", "veskIconBoxButton", "explorerStrip"},
    /* BMM */ {"fieldEditor", "fieldEditor", "veskIconBoxButton"},
    /* Home: the cards of both columns, then the page's own "Edit homepage" */
    {"quote_bar_prev", "quote_bar_next", "fieldEditor", "copyButton", "fieldEditor", "fieldEditor", "sendButton",
     "fieldEditor", "transactionRows", "HomepageEdit"},
    /* Ridovuvi */ {"tabStrip", "fieldEditor"},
    /* Messaging */ {"fieldEditor", "fieldEditor", "VeskButton", "fieldEditor", "fieldEditor", "VeskButton"},
    /* Dutch Auction */
    {"fieldEditor", "createNewAuction", "sidePanelClose", "fieldEditor", "fieldEditor", "fieldEditor", "fieldEditor",
     "fieldEditor", "fieldEditor", "fieldEditor", "createAuctionButton"},
    /* AMM */ {"ammSpendAsset", "fieldEditor", "ammDirection", "ammReceiveAsset", "fieldEditor", "ammAdvanced"},
    /* Asset Explorer */ {"fieldEditor", "assetRefresh", "assetView", "emptyStateButton"},
    /* Auctions */ {"fieldEditor", "auctionSort", "auctionRefresh", "auctionStatusSegments", "emptyStateButton"},
    /* Console */ {},
    /* Settings */ {"settingsSegments", "VeskButton", "styleDropdown", "fontDropdown", "veskSlider", "unitDropdown"},
};

class HomeKeyboardTest : public ::testing::Test {
protected:
    void SetUp() override {
        program.startDaemon().post(QStringLiteral("/state/wallets/create"), Json{{"name", "Main"}});
        window = program.openWindow(QSize(1400, 900));
        ASSERT_TRUE(window);
        // The pointer rests away from the menu bar, whose menus open on hover.
        QCursor::setPos(window->mapToGlobal(QPoint(1390, 890)));
        QTest::mouseMove(window->windowHandle(), QPoint(1390, 890));
        QApplication::setActiveWindow(window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        router = program.router();
        ASSERT_TRUE(program.shows({QStringLiteral("SidechainHomeRoute")}, 15000));
        home = program.home();
        ASSERT_TRUE(home);
        // The bottom bar is there once its state is.
        ASSERT_TRUE(pollUntil([&] { return home->bottomNav() != nullptr; }, 15000));
        QCoreApplication::processEvents();
    }

    static QString nameOf(QWidget *w) {
        if (!w) return QStringLiteral("<none>");
        if (!w->objectName().isEmpty()) return w->objectName();
        return QString::fromLatin1(w->metaObject()->className());
    }

    // The notification panel, opened with Enter on the bell: its layer, or
    // none when it did not open.
    VeskMenuLayer *openBellByKey() {
        auto *bell = window->findChild<QWidget *>(QStringLiteral("notificationBellButton"));
        if (!bell) {
            ADD_FAILURE() << "no bell";
            return nullptr;
        }
        bell->setFocus(Qt::TabFocusReason);
        QTest::keyClick(bell, Qt::Key_Return);
        VeskMenuLayer *layer = nullptr;
        if (!pollUntil([&] { return (layer = VeskMenuLayer::openIn(window)) != nullptr; }, 3000))
            ADD_FAILURE() << "Enter on the bell opens no panel";
        return layer;
    }

    // Where a key goes. Nothing holding the focus is a fault of its own: it
    // is named with the window that took the activation, and the key then
    // goes to the main window so the rest of the walk still says something.
    QWidget *focused() {
        pollUntil([] { return QApplication::focusWidget() != nullptr; }, 3000);
        if (QWidget *f = QApplication::focusWidget()) return f;
        QStringList shown;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible()) shown << nameOf(w);
        ADD_FAILURE() << "nothing has the focus; the active window is "
                      << nameOf(QApplication::activeWindow()).toStdString() << ", the windows shown are "
                      << shown.join(", ").toStdString();
        return window;
    }

    // The program reads the registry again every half second until a read
    // succeeds, as the node may still be starting; test mode runs no timers,
    // so before the pages that list it the walk does what that timer would.
    void registryRead() {
        const auto registry = locator().get<RidovuviProvider>();
        QElapsedTimer sinceAsked;
        const bool read = pollUntil(
            [&] {
                if (registry->initialized() && !registry->isLoadingAuctions()) return true;
                if (!registry->isFetching() && (!sinceAsked.isValid() || sinceAsked.elapsed() >= 500)) {
                    sinceAsked.start();
                    detach(registry->fetch());
                }
                return false;
            },
            30000);
        EXPECT_TRUE(read) << "the registry was not read: "
                          << registry->auctionsError().value_or(QString()).toStdString();
    }

    // What Tab should read on page `tab`, from the menu bar to the bottom bar,
    // and what it reads once the page has settled. The copy buttons of the
    // address fields show once an address is known, whenever the daemon's
    // answer comes: they are left out of both.
    std::pair<QStringList, QStringList> settledWalk(int tab) {
        QStringList expected;
        for (const QString &top : kTopOfWindow) expected << (top.contains('%') ? top.arg(tab) : top);
        expected += kPages[tab];
        expected += kFootOfWindow;
        expected.removeAll(QStringLiteral("copyButton"));
        QStringList walked;
        pollUntil(
            [&] {
                walked = tabWalk();
                walked.removeAll(QStringLiteral("copyButton"));
                return walked == expected;
            },
            5000);
        return {walked, expected};
    }

    // Every stop Tab reaches, from the window's first one round to it again.
    // A stop that takes the focus out of sight of its scroll view is noted
    // in outOfView.
    QStringList tabWalk() {
        if (QWidget *f = QApplication::focusWidget()) f->clearFocus();
        QTest::keyClick(window, Qt::Key_Tab);
        QWidget *first = QApplication::focusWidget();
        QStringList names{nameOf(first)};
        for (int i = 0; i < 300; ++i) {
            QWidget *now = QApplication::focusWidget();
            if (!now) break;
            QTest::keyClick(now, Qt::Key_Tab);
            QCoreApplication::processEvents();
            noteIfOutOfView(QApplication::focusWidget());
            if (QApplication::focusWidget() == first) break;
            names << nameOf(QApplication::focusWidget());
        }
        return names;
    }

    // The focused control shows in every scroll view that holds it.
    void noteIfOutOfView(QWidget *focus) {
        if (!focus) return;
        for (QWidget *p = focus->parentWidget(); p && !p->isWindow(); p = p->parentWidget()) {
            auto *area = qobject_cast<QAbstractScrollArea *>(p);
            if (!area || !area->viewport()->isAncestorOf(focus)) continue;
            const QRect at(focus->mapTo(area->viewport(), QPoint(0, 0)), focus->size());
            if (!at.intersects(area->viewport()->rect()))
                outOfView << QStringLiteral("%1 at y %2 in %3").arg(nameOf(focus)).arg(at.top()).arg(nameOf(area));
        }
    }

    QStringList outOfView;

    StartedProgram program{{.streams = false}};
    QWidget *window = nullptr;
    std::shared_ptr<AppRouter> router;
    SidechainHomePage *home = nullptr;
};

// Tab goes through every page as it reads: the menu bar first, the top bar
// (its entries one stop), the page top to bottom and left to right, then the
// bottom bar, and round to the menu bar again. Pages built later than the
// frame (all but Home) are no exception, and opening one never takes the
// window's focus away.
TEST_F(HomeKeyboardTest, TabReadsEveryPageFromTheMenuBarThroughThePageToTheBottomBar) {
    for (int tab = 0; tab < 12; ++tab) {
        home->tabRouter()->setActiveIndex(tab);
        QCoreApplication::processEvents();
        ASSERT_TRUE(window->isActiveWindow()) << "opening page " << tab << " took the window's activation";
        if (tab == 8) {
            ASSERT_NO_FATAL_FAILURE(registryRead());
        }
        // Pages fill in from the daemon's answers: walk until the page has settled.
        const auto [walked, expected] = settledWalk(tab);
        EXPECT_EQ(walked, expected) << "page " << tab;
    }
}

// In a window too low for the home page's cards to fill its height, they
// scroll as one board where each is placed by hand: Tab still reads them a
// column down before the next, as in a tall window.
TEST_F(HomeKeyboardTest, TabReadsTheHomePageAColumnDownBeforeTheNextWhenItScrolls) {
    for (const QSize size : {QSize(1200, 600), QSize(1000, 560)}) {
        window->resize(size);
        home->tabRouter()->setActiveIndex(3);
        QCoreApplication::processEvents();
        auto *board = window->findChild<HomepageView *>();
        ASSERT_TRUE(board);
        ASSERT_TRUE(pollUntil([&] { return !board->isFilled(); })) << size.width() << "x" << size.height();
        const auto [walked, expected] = settledWalk(3);
        EXPECT_EQ(walked, expected) << size.width() << "x" << size.height();
    }
}

// In a window of 1200 by 600 the pages scroll: Tab never leaves the focus on
// a control out of sight, also when it comes round from the bottom bar.
TEST_F(HomeKeyboardTest, TabNeverLeavesTheFocusOutOfSightInASmallWindow) {
    window->resize(1200, 600);
    QCoreApplication::processEvents();
    for (int tab = 0; tab < 12; ++tab) {
        home->tabRouter()->setActiveIndex(tab);
        pollUntil([] { return false; }, 200);
        outOfView.clear();
        // Twice round: the second starts from the bottom bar into a page scrolled to its end.
        tabWalk();
        tabWalk();
        EXPECT_TRUE(outOfView.isEmpty()) << "page " << tab << ": focus out of sight:\n  "
                                         << outOfView.join("\n  ").toStdString();
    }
}

// A page chosen from the command palette takes the keyboard focus with it:
// its top-bar entry holds the focus, not the entry of the tab left behind, so
// Tab goes on from the selected tab into the page.
TEST_F(HomeKeyboardTest, APageChosenFromThePaletteTakesTheFocusToItsTopBarEntry) {
    TopNav *nav = home->topNav();
    home->tabRouter()->setActiveIndex(3);
    QCoreApplication::processEvents();
    nav->tab(3)->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), nav->tab(3));

    const auto amm = ShellCommands::find(home->commands()->registry(), ShellCommands::tabId("AmmTabRoute"));
    ASSERT_TRUE(amm);
    // Keys as a person gives them: to the widget with the focus.
    program.press(Qt::Key_K, Qt::ControlModifier);
    VeskCommandPalette *palette = nullptr;
    ASSERT_TRUE(pollUntil([&] {
        const auto open = VeskDialogRoute::openIn(window);
        palette = open.isEmpty() ? nullptr : open.last()->findChild<VeskCommandPalette *>();
        return palette != nullptr;
    }));
    program.type(palette->queryField(), amm->label);
    int at = -1;
    for (int i = 0; i < palette->results().size(); ++i)
        if (palette->results()[i].label == amm->label) at = i;
    ASSERT_GE(at, 0);
    for (int i = 0; i < at; ++i) program.press(Qt::Key_Down);
    program.press(Qt::Key_Return);
    ASSERT_TRUE(
        pollUntil([&] { return home->tabRouter()->activeIndex() == 7 && VeskDialogRoute::openIn(window).isEmpty(); }));
    QCoreApplication::processEvents();

    EXPECT_EQ(nameOf(QApplication::focusWidget()), "topNavTab7");
    program.press(Qt::Key_Tab);
    EXPECT_EQ(nameOf(QApplication::focusWidget()), "veskDropdown") << "Tab goes on from the selected entry";
}

// Enter on the bottom bar's Reset opens the Reset settings with the focus on
// their top-bar entry, as the palette does: the focus left on the button told
// a screen reader nothing of the page that came.
TEST_F(HomeKeyboardTest, TheResetButtonTakesTheFocusToTheSettingsEntry) {
    home->tabRouter()->setActiveIndex(3);
    QCoreApplication::processEvents();
    QWidget *reset = program.find(QStringLiteral("resetButtonTap"));
    ASSERT_TRUE(reset);
    reset->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), reset);
    program.press(Qt::Key_Return);
    const int settings = home->tabRouter()->indexOf(SidechainSettingsRoute::kName);
    ASSERT_TRUE(pollUntil([&] { return home->tabRouter()->activeIndex() == settings; }));
    QCoreApplication::processEvents();
    QWidget *focus = QApplication::focusWidget();
    ASSERT_TRUE(focus);
    EXPECT_TRUE(home->topNav()->isAncestorOf(focus)) << nameOf(focus).toStdString();
    EXPECT_EQ(QAccessible::queryAccessibleInterface(focus)->text(QAccessible::Name).toStdString(), "Settings");
}

// The accessibility tree as a screen reader gets it over AT-SPI.
struct TreeFaults {
    QStringList unnamed;
    QStringList duplicates;
    QStringList roles;
    // A text named by its row's title whose shown text a screen reader cannot reach.
    QStringList hiddenValues;
    // A notification shown without an announcement.
    QStringList silent;
};

// What was announced while the observer below is installed.
QSet<QObject *> &announced() {
    static QSet<QObject *> objects;
    return objects;
}

void recordAnnouncement(QWidget *widget) { announced().insert(widget); }

// The text a read-only label shows, when the node is one.
QString shownText(QAccessibleInterface *node) {
    QObject *o = node->object();
    if (auto *view = qobject_cast<VeskTextView *>(o)) return view->text();
    if (auto *label = qobject_cast<QLabel *>(o)) return label->text();
    return QString();
}

bool isInteractive(QAccessibleInterface *node) {
    switch (node->role()) {
    case QAccessible::Button:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ComboBox:
    case QAccessible::EditableText:
    case QAccessible::Slider:
    case QAccessible::SpinBox:
    case QAccessible::PageTab:
    case QAccessible::MenuItem:
    case QAccessible::ButtonMenu:
    case QAccessible::ButtonDropDown:
    case QAccessible::Link:
    case QAccessible::ListItem:
    case QAccessible::ColumnHeader: return true;
    default: return node->state().focusable && node->role() != QAccessible::Cell;
    }
}

// Cells and rows repeat values by nature; every other control has a name of
// its own among those of its role.
bool mustBeUnique(QAccessibleInterface *node) {
    const QAccessible::Role r = node->role();
    return isInteractive(node) && r != QAccessible::ListItem && r != QAccessible::ColumnHeader;
}

void walkTree(QAccessibleInterface *node, const QSet<QAccessible::Role> &roles, TreeFaults &faults,
              QHash<QString, int> &names, const QString &path, int depth) {
    if (!node || !node->isValid() || depth > 60) return;
    const QAccessible::State state = node->state();
    if (state.invisible) return;
    const QString name = node->text(QAccessible::Name);
    const QString here = path + QStringLiteral("/") + QString::number(int(node->role())) + QStringLiteral(":") + name;
    if (!roles.contains(node->role())) faults.roles << here;
    if (node->role() == QAccessible::StaticText) {
        // Over AT-SPI a label offers its name and its description, not its value.
        const QString text = shownText(node);
        if (!text.isEmpty() && !name.contains(text) && node->text(QAccessible::Description) != text)
            faults.hiddenValues << here + QStringLiteral(" shows \"") + text + QLatin1Char('"');
    }
    if ((node->role() == QAccessible::Notification || node->role() == QAccessible::AlertMessage) &&
        !announced().contains(node->object()))
        faults.silent << here;
    if (isInteractive(node) && !state.disabled) {
        if (name.trimmed().isEmpty()) {
            QObject *o = node->object();
            faults.unnamed << here + QStringLiteral(" (") + (o ? o->objectName() : QString()) + QStringLiteral(")");
        } else if (mustBeUnique(node) && ++names[QString::number(int(node->role())) + QLatin1Char(':') + name] == 2) {
            // A screen reader says the role with the name: a menu "Help" and a button "Help" differ.
            faults.duplicates << name;
        }
    }
    for (int i = 0; i < node->childCount(); ++i) walkTree(node->child(i), roles, faults, names, here, depth + 1);
}

TreeFaults faultsOf(QWidget *root) {
    static const QSet<QAccessible::Role> roles = {
        QAccessible::Window,      QAccessible::Client,      QAccessible::Pane,         QAccessible::Grouping,
        QAccessible::Dialog,      QAccessible::StaticText,  QAccessible::Graphic,      QAccessible::Button,
        QAccessible::CheckBox,    QAccessible::RadioButton, QAccessible::ComboBox,     QAccessible::EditableText,
        QAccessible::Slider,      QAccessible::ProgressBar, QAccessible::PageTab,      QAccessible::PageTabList,
        QAccessible::MenuBar,     QAccessible::MenuItem,    QAccessible::PopupMenu,    QAccessible::Separator,
        QAccessible::List,        QAccessible::ListItem,    QAccessible::Table,        QAccessible::ColumnHeader,
        QAccessible::Cell,        QAccessible::ScrollBar,   QAccessible::Link,         QAccessible::Indicator,
        QAccessible::ToolTip,     QAccessible::Animation,   QAccessible::AlertMessage, QAccessible::Notification,
        QAccessible::LayeredPane, QAccessible::Heading,
    };
    TreeFaults faults;
    QHash<QString, int> names;
    walkTree(QAccessible::queryAccessibleInterface(root), roles, faults, names, QString(), 0);
    return faults;
}

void expectSound(QWidget *root, const char *what) {
    const TreeFaults f = faultsOf(root);
    EXPECT_TRUE(f.unnamed.isEmpty()) << what << ": controls without a name:\n  "
                                     << f.unnamed.join("\n  ").toStdString();
    EXPECT_TRUE(f.duplicates.isEmpty()) << what
                                        << ": names two controls share: " << f.duplicates.join(", ").toStdString();
    EXPECT_TRUE(f.roles.isEmpty()) << what << ": unexpected roles:\n  " << f.roles.join("\n  ").toStdString();
    EXPECT_TRUE(f.hiddenValues.isEmpty())
        << what << ": values a screen reader cannot reach:\n  " << f.hiddenValues.join("\n  ").toStdString();
    EXPECT_TRUE(f.silent.isEmpty()) << what << ": notifications never announced:\n  "
                                    << f.silent.join("\n  ").toStdString();
}

// What the kit announces, recorded.
class ListeningAccessibility {
public:
    ListeningAccessibility() {
        announced().clear();
        previous_ = VeskAccessible::observeAnnouncements(recordAnnouncement);
    }
    ~ListeningAccessibility() {
        VeskAccessible::observeAnnouncements(previous_);
        announced().clear();
    }

private:
    VeskAccessible::AnnouncementObserver previous_ = nullptr;
};

// Every page of the home shell and a dialog of each kind: no control a
// screen reader cannot name, no two controls of one page that sound the same,
// no role outside those a stock Qt program uses.
TEST_F(HomeKeyboardTest, TheAccessibilityTreeOfEveryPageAndOfEachKindOfDialogIsSound) {
    const ListeningAccessibility listening;
    // A notification shows over every page.
    locator().get<NotificationProvider>()->add(QStringLiteral("Deposit"), DialogType::success,
                                               QStringLiteral("Deposit received on Ridovuvi"));
    for (int tab = 0; tab < 12; ++tab) {
        home->tabRouter()->setActiveIndex(tab);
        runQueuedEvents();
        const std::string what = "page " + std::to_string(tab);
        expectSound(window, what.c_str());
    }
    home->tabRouter()->setActiveIndex(3);
    runQueuedEvents();

    // A centred dialog: Daemon Status, from the bottom bar's connection monitor.
    auto *monitor = window->findChild<QWidget *>(QStringLiteral("connectionMonitorArea"));
    ASSERT_TRUE(monitor);
    monitor->setFocus(Qt::TabFocusReason);
    QTest::keyClick(monitor, Qt::Key_Return);
    ASSERT_TRUE(pollUntil([&] { return !VeskDialogRoute::openIn(window).isEmpty(); }, 3000));
    runQueuedEvents();
    VeskDialogRoute *status = VeskDialogRoute::openIn(window).last();
    expectSound(status, "Daemon Status");
    QAccessibleInterface *dialog = QAccessible::queryAccessibleInterface(status);
    EXPECT_EQ(dialog->role(), QAccessible::Dialog);
    EXPECT_EQ(dialog->text(QAccessible::Name), "Daemon Status");
    QTest::keyClick(focused(), Qt::Key_Escape);
    ASSERT_TRUE(pollUntil([&] { return VeskDialogRoute::openIn(window).isEmpty(); }, 3000));
    EXPECT_EQ(QApplication::focusWidget(), monitor) << "the focus is back on the opener";

    // The command palette: its rows are list items, the chosen one selected.
    QTest::keyClick(focused(), Qt::Key_K, Qt::ControlModifier);
    ASSERT_TRUE(pollUntil([&] { return !VeskDialogRoute::openIn(window).isEmpty(); }, 3000));
    VeskDialogRoute *palette = VeskDialogRoute::openIn(window).last();
    expectSound(palette, "command palette");
    auto *results = palette->findChild<QWidget *>(QStringLiteral("paletteResults"));
    ASSERT_TRUE(results);
    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(results);
    EXPECT_EQ(list->role(), QAccessible::List);
    ASSERT_GE(list->childCount(), 2);
    EXPECT_EQ(list->child(0)->role(), QAccessible::ListItem);
    EXPECT_TRUE(list->child(0)->state().selected);
    QTest::keyClick(focused(), Qt::Key_Down);
    EXPECT_FALSE(list->child(0)->state().selected);
    EXPECT_TRUE(list->child(1)->state().selected);
    QTest::keyClick(focused(), Qt::Key_Escape);
    ASSERT_TRUE(pollUntil([&] { return VeskDialogRoute::openIn(window).isEmpty(); }, 3000));

    // A menu of the menu bar, opened with Alt and its mnemonic.
    QTest::keyClick(focused(), Qt::Key_T, Qt::AltModifier);
    MenuButton *thisNode = home->commands()->menuBar()->buttons().at(2);
    ASSERT_TRUE(thisNode->isOpen()) << "Alt+T opens This Node";
    expectSound(thisNode->panel(), "This Node");
    expectSound(home->commands()->menuBar(), "menu bar");
    QTest::keyClick(focused(), Qt::Key_Escape);
    EXPECT_FALSE(thisNode->isOpen());

    // The notification panel, a panel of controls rather than a menu.
    VeskMenuLayer *layer = openBellByKey();
    ASSERT_TRUE(layer);
    expectSound(layer, "notifications");
    EXPECT_EQ(QAccessible::queryAccessibleInterface(layer->menu())->role(), QAccessible::Dialog);
    QTest::keyClick(focused(), Qt::Key_Escape);
    ASSERT_TRUE(pollUntil([&] { return VeskMenuLayer::openIn(window) == nullptr; }, 3000));
    EXPECT_EQ(QApplication::focusWidget(), window->findChild<QWidget *>(QStringLiteral("notificationBellButton")));

    // A bottom sheet: the card library of the dashboard's edit mode.
    auto *edit = window->findChild<QWidget *>(QStringLiteral("HomepageEdit"));
    ASSERT_TRUE(edit);
    edit->setFocus(Qt::TabFocusReason);
    QTest::keyClick(edit, Qt::Key_Return);
    QWidget *add = nullptr;
    ASSERT_TRUE(pollUntil(
        [&] { return (add = window->findChild<QWidget *>(QStringLiteral("HomepageAddWidget"))) && add->isVisible(); },
        3000));
    add->setFocus(Qt::TabFocusReason);
    QTest::keyClick(add, Qt::Key_Return);
    ASSERT_TRUE(pollUntil([&] { return !VeskDialogRoute::openIn(window).isEmpty(); }, 3000));
    runQueuedEvents();
    expectSound(VeskDialogRoute::openIn(window).last(), "card library");
    QTest::keyClick(focused(), Qt::Key_Escape);
    ASSERT_TRUE(pollUntil([&] { return VeskDialogRoute::openIn(window).isEmpty(); }, 3000));
}

// Two notifications alike in every word: their toasts' close buttons, their
// rows' dismiss buttons and the rows themselves still have names of their
// own, told apart by their place among those of the same title.
TEST_F(HomeKeyboardTest, TwoIdenticalNotificationsGiveEachOfTheirControlsANameOfItsOwn) {
    const ListeningAccessibility listening;
    const auto provider = locator().get<NotificationProvider>();
    NotificationProvider::AddOptions withAction;
    withAction.action = QStringLiteral("sidechain-tab");
    for (int i = 0; i < 2; ++i)
        provider->add(QStringLiteral("Deposit received"), DialogType::success, QStringLiteral("Success"), withAction);
    provider->add(QStringLiteral("Sent"), DialogType::info, QStringLiteral("Withdrawal"));
    runQueuedEvents();
    expectSound(window, "two toasts alike");

    VeskMenuLayer *layer = openBellByKey();
    ASSERT_TRUE(layer);
    expectSound(layer, "two notifications alike");
    QStringList dismissNames;
    for (QWidget *x : layer->findChildren<QWidget *>(QStringLiteral("notificationDismiss")))
        if (x->isVisible()) dismissNames << QAccessible::queryAccessibleInterface(x)->text(QAccessible::Name);
    dismissNames.sort();
    EXPECT_EQ(dismissNames, QStringList({"Dismiss Success, 1 of 2", "Dismiss Success, 2 of 2", "Dismiss Withdrawal"}))
        << "a title of its own needs no place";
    QTest::keyClick(focused(), Qt::Key_Escape);
    ASSERT_TRUE(pollUntil([&] { return VeskMenuLayer::openIn(window) == nullptr; }, 3000));
}

// The dialogs and panels further in, over a registry with assets and a
// running auction: each is read as a whole with the window behind it.
class DeeperTreeTest : public ::testing::Test {
protected:
    void SetUp() override {
        home = program.startJourney({.size = QSize(1300, 800), .fundSats = 100'000'000, .stack = true, .active = true});
        ASSERT_TRUE(home);
        window = program.window();
    }

    // Enter on the control, as a keyboard user opens it.
    void enterOn(QWidget *control) {
        ASSERT_TRUE(control);
        control->setFocus(Qt::TabFocusReason);
        program.press(Qt::Key_Return);
    }

    const ListeningAccessibility listening;
    StartedProgram program{{.standinArgs = {QStringLiteral("--sample-assets")}}};
    SidechainHomePage *home = nullptr;
    QWidget *window = nullptr;
};

// A Daemon Status card's settings dialog on both its tabs, its menu, and the
// configurator that menu opens.
TEST_F(DeeperTreeTest, TheDaemonSettingsDialogItsMenuAndTheConfiguratorAreSound) {
    enterOn(program.find(QStringLiteral("connectionMonitorArea")));
    DaemonStatusCards *cards = nullptr;
    ASSERT_TRUE(program.waitFor([&] {
        cards = window->findChild<DaemonStatusCards *>();
        return cards && !cards->cards().isEmpty() && cards->cards().first()->settingsButton();
    }));
    expectSound(VeskDialogRoute::openIn(window).last(), "Daemon Status with its cards");
    enterOn(cards->cards().first()->settingsButton());
    ChainSettingsModal *settings = nullptr;
    ASSERT_TRUE(program.waitFor([&] {
        settings = window->findChild<ChainSettingsModal *>();
        return settings && !settings->titleText()->text().isEmpty();
    }));
    runQueuedEvents();
    VeskDialogRoute *dialog = VeskDialogRoute::openIn(window).last();
    expectSound(dialog, "daemon settings, Overview");
    ASSERT_GE(settings->tabNames().size(), 2);
    settings->tabs()->setFocus(Qt::TabFocusReason);
    program.press(Qt::Key_Right);
    ASSERT_TRUE(program.waitFor([&] { return settings->selectedTab() == 1; }));
    runQueuedEvents();
    expectSound(dialog, "daemon settings, Paths");

    enterOn(settings->findChild<VeskRowMenuButton *>()->control());
    VeskMenuLayer *layer = nullptr;
    ASSERT_TRUE(program.waitFor([&] { return (layer = VeskMenuLayer::openIn(window)) != nullptr; }));
    expectSound(layer, "daemon settings menu");
    for (int i = 0; i < 6 && layer->activeItem() && layer->activeItem()->accessibleText() != "Open configurator"; ++i)
        program.press(Qt::Key_Down);
    ASSERT_TRUE(layer->activeItem());
    ASSERT_EQ(layer->activeItem()->accessibleText(), "Open configurator");
    program.press(Qt::Key_Return);
    // The editor of the card's daemon, whichever card came first.
    ASSERT_TRUE(program.waitFor([&] {
        return window->findChild<BitcoinConfEditorPage *>() || window->findChild<EnforcerConfEditorPage *>() ||
               window->findChild<SidechainConfEditorPage *>();
    }));
    ASSERT_TRUE(program.waitFor([&] { return VeskDialogRoute::openIn(window).isEmpty(); }));
    runQueuedEvents();
    expectSound(window, "configurator");
}

// Asset Details, a block's panel and a running auction's panel with its
// Place Bid dialog, each over its page.
TEST_F(DeeperTreeTest, AssetDetailsTheBlockPanelAndTheBidDialogAreSound) {
    program.clickTab(QStringLiteral("Explorer"), true);
    auto *table = program.waitForWidget<VeskTable>(QStringLiteral("assetTable"));
    ASSERT_TRUE(table);
    ASSERT_TRUE(program.waitFor([&] { return table->model() && table->model()->rowCount() > 0; }));
    program.click(table->viewport(), table->rowRect(0).center().toPoint());
    ASSERT_TRUE(program.waitFor([&] {
        auto *panel = window->findChild<AssetDetailsPanel *>();
        return panel && panel->isVisible();
    }));
    runQueuedEvents();
    expectSound(window, "Asset Details");

    program.clickTab(QStringLiteral("Explorer"));
    auto *strip = program.waitForWidget<BlockStrip>(QStringLiteral("explorerStrip"));
    ASSERT_TRUE(strip);
    ASSERT_TRUE(program.waitFor([&] { return strip->cardCount() > 1; }));
    strip->setFocus(Qt::TabFocusReason);
    strip->setCurrentCard(1);
    program.press(Qt::Key_Return);
    ASSERT_TRUE(program.waitFor([&] { return program.find(QStringLiteral("sidePanelClose")) != nullptr; }));
    runQueuedEvents();
    expectSound(window, "block panel");

    program.clickTab(QStringLiteral("Dutch Auction"));
    auto *page = program.waitForWidget<DutchAuctionTabPage>(QStringLiteral("dutchAuctionTabPage"));
    ASSERT_TRUE(page);
    // The sample auction of 250 Gold runs from the start.
    int row = -1;
    ASSERT_TRUE(program.waitFor([&] {
        const auto &rows = page->rows()->rows();
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (rows[i].baseAmount == 250) row = int(i);
        return row >= 0;
    }));
    program.click(page->table()->viewport(), page->table()->rowRect(row).center().toPoint());
    ASSERT_TRUE(program.waitFor([&] { return page->detailsPanel() && page->detailsPanel()->isVisible(); }));
    runQueuedEvents();
    expectSound(window, "auction details");
    enterOn(program.find(QStringLiteral("dutchAuctionBid")));
    ASSERT_TRUE(program.waitFor([&] { return program.find(QStringLiteral("bidSizeField")) != nullptr; }));
    runQueuedEvents();
    expectSound(VeskDialogRoute::openIn(window).last(), "Place Bid");
}

} // namespace
