// Where a screen reader hears the focus go while a person acts from the
// keyboard in the started program: once per action, to where it settles,
// never first to a control that is hidden, closing or about to be left.
#include "core/providers/notifications/NotificationProvider.h"
#include "core/utils/ServiceLocator.h"
#include "tests/support/InstalledHelper.h"
#include "tests/support/Polling.h"
#include "tests/support/StandinDaemon.h"
#include "tests/support/program/AccessibilityListener.h"
#include "tests/support/program/StartedProgram.h"
#include "tests/support/ui/KitTestLook.h"
#include "ui/frame/daemon/DaemonConnectionCard.h"
#include "ui/frame/nav/DaemonStatusCards.h"
#include "ui/pages/chainexplorer/BlockStrip.h"
#include "ui/pages/chainsettings/ChainSettingsModal.h"
#include "ui/pages/configeditors/BitcoinConfEditorPage.h"
#include "ui/pages/configeditors/EnforcerConfEditorPage.h"
#include "ui/pages/configeditors/SidechainConfEditorPage.h"
#include "ui/pages/reset/ResetConfirmationPage.h"
#include "ui/pages/settings/SettingsReset.h"
#include "ui/routing/TabRouter.h"
#include "ui/shell/SidechainHomePage.h"
#include "ui/shell/nav/QtTab.h"
#include "ui/widgets/buttons/VeskIconBoxButton.h"
#include "ui/widgets/buttons/VeskRowMenuButton.h"
#include "ui/widgets/containers/VeskMenuLayer.h"
#include "ui/widgets/containers/VeskTable.h"
#include "ui/widgets/containers/VeskTableModel.h"
#include "ui/widgets/core/VeskFocusRing.h"
#include "ui/widgets/core/VeskTextView.h"
#include "ui/widgets/dialogs/VeskDialogRoute.h"

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

using Json = StandinDaemon::Json;

namespace {

class FocusOncePerActionTest : public ::testing::Test {
public:
    void SetUp() override {
        if (!withWallet()) {
            program.startDaemon();
            window = program.openWindow(QSize(1300, 800));
            ASSERT_TRUE(window);
            QApplication::setActiveWindow(window);
            ASSERT_TRUE(QTest::qWaitForWindowActive(window));
            return;
        }
        // The Console's command line needs a tool to talk to.
        home = program.startJourney(
            {.size = QSize(1300, 800), .stack = true, .active = true, .beforeOpen = [this](StandinDaemon &) {
                 installHelperAs(program.instance().dataDir(), "cli_tool", QStringLiteral("ridovuvi-cli"));
             }});
        ASSERT_TRUE(home);
        window = program.window();
        runQueuedEvents();
    }

    // The program starts with a wallet, on its home page; else on the
    // welcome page that makes one.
    virtual bool withWallet() const { return true; }

    // What a screen reader holds as focused now: the focused widget, or the
    // item of it that stands for the focus (a cell, a card).
    static QAccessible::Id settledFocus() {
        QWidget *w = QApplication::focusWidget();
        QAccessibleInterface *iface = w ? QAccessible::queryAccessibleInterface(w) : nullptr;
        if (!iface) return 0;
        if (QAccessibleInterface *child = iface->focusChild(); child && child != iface) iface = child;
        return QAccessible::uniqueId(iface);
    }

    // The focus events of the action that a screen reader would speak
    // before (or besides) the one where the focus settled. Qt tells a
    // focused widget first and its current item after it: that pair is one.
    QStringList spuriousFocus() {
        runQueuedEvents();
        const QAccessible::Id settled = settledFocus();
        const std::vector<AccessibilityListener::Heard> events = listener.focusEvents();
        QStringList out;
        bool heardSettled = false;
        for (std::size_t i = 0; i < events.size(); ++i) {
            const auto &e = events[i];
            if (e.id == settled && !heardSettled) {
                heardSettled = true;
                continue;
            }
            const bool ownerOfNext = i + 1 < events.size() && events[i + 1].id == settled &&
                                     QAccessible::queryAccessibleInterface(QApplication::focusWidget()) ==
                                         QAccessible::accessibleInterface(e.id);
            if (ownerOfNext) continue;
            out << QStringLiteral("\"%1\" in %2").arg(e.name, e.widget);
        }
        out += listener.focusFaults();
        return out;
    }

    void enterOn(const QString &objectName) {
        QWidget *w = program.find(objectName);
        ASSERT_TRUE(w) << objectName.toStdString();
        enterOn(w);
    }
    void enterOn(QWidget *w) {
        w->setFocus(Qt::TabFocusReason);
        program.press(Qt::Key_Return);
    }
    // The focus on the control that Tab leaves for `w`, so that Tab comes
    // into `w` as a person's Tab does.
    static void focusBefore(QWidget *w) {
        QWidget *before = w;
        do before = before->previousInFocusChain();
        while (before != w && (w->isAncestorOf(before) || !(before->focusPolicy() & Qt::TabFocus) ||
                               !before->isVisible() || !before->isEnabled()));
        before->setFocus(Qt::TabFocusReason);
    }
    // Down in the open menu until its lit entry is `text`.
    void lightEntry(const QString &text) {
        for (int i = 0; i < 12 && program.litEntry() != text; ++i) program.press(Qt::Key_Down);
        ASSERT_EQ(program.litEntry(), text);
    }
    // The Daemon Status dialog, a card's settings over it (the card whose
    // title begins with `daemon`, else the last with settings) and their
    // menu, lit on "Open configurator".
    void openConfiguratorEntry(const QString &daemon = QString()) {
        ASSERT_NO_FATAL_FAILURE(focusSettingsMenu(daemon));
        program.press(Qt::Key_Return);
        ASSERT_TRUE(program.waitFor([&] { return VeskMenuLayer::openIn(window) != nullptr; }));
        lightEntry(QStringLiteral("Open configurator"));
    }
    // The Daemon Status dialog and a card's settings over it, the focus on
    // their "···" menu button.
    void focusSettingsMenu(const QString &daemon = QString()) {
        enterOn(QStringLiteral("connectionMonitorArea"));
        QWidget *settingsButton = nullptr;
        ASSERT_TRUE(program.waitFor([&] {
            // A closed dialog's cards stay (hidden) until its deletion comes round.
            for (DaemonStatusCards *cards : window->findChildren<DaemonStatusCards *>())
                for (DaemonConnectionCard *card : cards->cards())
                    if (card->isVisible() && card->settingsButton() && card->title()->text().startsWith(daemon))
                        settingsButton = card->settingsButton();
            return settingsButton != nullptr;
        })) << "no card of "
            << daemon.toStdString();
        enterOn(settingsButton);
        QPointer<ChainSettingsModal> settings;
        ASSERT_TRUE(program.waitFor([&] {
            for (VeskDialogRoute *open : VeskDialogRoute::openIn(window))
                if (auto *modal = open->findChild<ChainSettingsModal *>()) settings = modal;
            return settings != nullptr;
        }));
        runQueuedEvents();
        ASSERT_TRUE(settings);
        settings->findChild<VeskRowMenuButton *>()->control()->setFocus(Qt::TabFocusReason);
    }
    // The configurator opened from a daemon's settings, with the focus in it.
    void openConfigurator(const QString &daemon = QString()) {
        ASSERT_NO_FATAL_FAILURE(openConfiguratorEntry(daemon));
        program.press(Qt::Key_Return);
        ASSERT_TRUE(program.waitFor([&] { return editorShows(*this) && editorBack(); }));
        runQueuedEvents();
    }
    // The editor's "Back to settings" arrow: the app bar's, or the header's
    // in the Dorvane v2 look's layout.
    QWidget *editorBack() const {
        QWidget *page = home ? home->rootRouter().topPage() : nullptr;
        if (!page || page == home) return nullptr;
        for (const char *name : {"appBarBack", "editorBack"})
            if (auto *w = page->findChild<QWidget *>(QLatin1String(name)); w && w->isVisible()) return w;
        return nullptr;
    }
    // The settings dialog shown on top, with Daemon Status under it.
    ChainSettingsModal *settingsOverDaemonStatus() const {
        const QList<VeskDialogRoute *> open = VeskDialogRoute::openIn(window);
        if (open.size() != 2 || !open[0]->findChild<DaemonStatusCards *>()) return nullptr;
        return open[1]->findChild<ChainSettingsModal *>();
    }
    static bool editorShows(FocusOncePerActionTest &t) {
        return (t.window->findChild<BitcoinConfEditorPage *>() || t.window->findChild<EnforcerConfEditorPage *>() ||
                t.window->findChild<SidechainConfEditorPage *>()) &&
               VeskDialogRoute::openIn(t.window).isEmpty();
    }

    AccessibilityListener listener;
    StartedProgram program;
    SidechainHomePage *home = nullptr;
    QWidget *window = nullptr;
};

struct Action {
    const char *name;
    std::function<void(FocusOncePerActionTest &)> before;
    std::function<void(FocusOncePerActionTest &)> act;
    std::function<bool(FocusOncePerActionTest &)> settled;
};

} // namespace

// Each action from the keyboard: the focus events a screen reader hears
// while it runs are one, on the control where the focus then stands.
TEST_F(FocusOncePerActionTest, EachActionMovesTheFocusOnceToWhereItSettles) {
    const auto layerOpen = [](FocusOncePerActionTest &t) { return VeskMenuLayer::openIn(t.window) != nullptr; };
    const auto dialogOpen = [](FocusOncePerActionTest &t) { return !VeskDialogRoute::openIn(t.window).isEmpty(); };
    const std::vector<Action> actions = {
        // The Console's first load places its own focus, on Command, once
        // it knows its tools: the palette closing does not put it on the
        // Console's tab (or back where the palette was opened) first.
        // First of all, while the Console has not loaded yet.
        {"Enter on Console in the command palette",
         [](FocusOncePerActionTest &t) {
             t.program.press(Qt::Key_K, Qt::ControlModifier);
             QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Console"));
         },
         [](FocusOncePerActionTest &t) { t.program.press(Qt::Key_Return); },
         [dialogOpen](FocusOncePerActionTest &t) {
             QWidget *field = t.program.find(QStringLiteral("consoleInput"));
             return !dialogOpen(t) && field && field->isAncestorOf(QApplication::focusWidget());
         }},
        {"Enter on the Console tab",
         [](FocusOncePerActionTest &t) { t.program.find(QStringLiteral("topNavTab10"))->setFocus(Qt::TabFocusReason); },
         [](FocusOncePerActionTest &t) { t.program.press(Qt::Key_Return); },
         [](FocusOncePerActionTest &t) { return t.program.find(QStringLiteral("consoleInput")) != nullptr; }},
        {"Escape from the bell panel",
         [](FocusOncePerActionTest &t) { t.enterOn(QStringLiteral("notificationBellButton")); },
         [](FocusOncePerActionTest &t) { t.program.press(Qt::Key_Escape); },
         [layerOpen](FocusOncePerActionTest &t) { return !layerOpen(t); }},
        // Not first on the closing panel's next row as it hides.
        {"Escape from the bell panel with a notification",
         [](FocusOncePerActionTest &t) {
             locator().get<NotificationProvider>()->add(QStringLiteral("Deposit"), DialogType::success,
                                                        QStringLiteral("Deposit received"));
             t.enterOn(QStringLiteral("notificationBellButton"));
             ASSERT_TRUE(t.program.waitFor([&] { return t.program.find(QStringLiteral("notificationsClearAll")); }));
         },
         [](FocusOncePerActionTest &t) { t.program.press(Qt::Key_Escape); },
         [layerOpen](FocusOncePerActionTest &t) {
             return !layerOpen(t) &&
                    QApplication::focusWidget() == t.program.find(QStringLiteral("notificationBellButton"));
         }},
        // Back to where Alt+H was pressed, not first by the menu bar's button.
        {"Escape from an Alt+letter menu",
         [](FocusOncePerActionTest &t) {
             t.program.find(QStringLiteral("notificationBellButton"))->setFocus(Qt::TabFocusReason);
             t.program.press(Qt::Key_H, Qt::AltModifier);
             ASSERT_TRUE(t.program.waitFor([&] { return !t.program.litEntry().isEmpty(); }));
         },
         [](FocusOncePerActionTest &t) { t.program.press(Qt::Key_Escape); },
         [](FocusOncePerActionTest &t) {
             return t.program.litEntry().isEmpty() &&
                    QApplication::focusWidget() == t.program.find(QStringLiteral("notificationBellButton"));
         }},
        // Each menu opened from the keyboard: its lit entry, not the menu
        // (the popup) first.
        {"Alt+H on the menu bar",
         [](FocusOncePerActionTest &t) {
             t.program.find(QStringLiteral("notificationBellButton"))->setFocus(Qt::TabFocusReason);
         },
         [](FocusOncePerActionTest &t) { t.program.press(Qt::Key_H, Qt::AltModifier); },
         [](FocusOncePerActionTest &t) { return !t.program.litEntry().isEmpty(); }},
        {"Enter on a daemon's settings' ···", [](FocusOncePerActionTest &t) { t.focusSettingsMenu(); },
         [](FocusOncePerActionTest &t) { t.program.press(Qt::Key_Return); },
         [](FocusOncePerActionTest &t) { return !t.program.litEntry().isEmpty(); }},
        // Straight to the lit entry of the menu before.
        {"Left from an open menu to the one before",
         [](FocusOncePerActionTest &t) {
             t.program.find(QStringLiteral("notificationBellButton"))->setFocus(Qt::TabFocusReason);
             t.program.press(Qt::Key_H, Qt::AltModifier);
             t.lightEntry(QStringLiteral("Search Commands..."));
         },
         [](FocusOncePerActionTest &t) { t.program.press(Qt::Key_Left); },
         [](FocusOncePerActionTest &t) {
             return !t.program.litEntry().isEmpty() && t.program.litEntry() != QStringLiteral("Search Commands...");
         }},
        {"Escape from Daemon Status",
         [](FocusOncePerActionTest &t) { t.enterOn(QStringLiteral("connectionMonitorArea")); },
         [](FocusOncePerActionTest &t) { t.program.press(Qt::Key_Escape); },
         [dialogOpen](FocusOncePerActionTest &t) { return !dialogOpen(t); }},
        {"Enter on a page in the command palette",
         [](FocusOncePerActionTest &t) {
             t.program.press(Qt::Key_K, Qt::ControlModifier);
             QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Settings"));
         },
         [](FocusOncePerActionTest &t) { t.program.press(Qt::Key_Return); },
         [dialogOpen](FocusOncePerActionTest &t) { return !dialogOpen(t); }},
        {"Escape from the block panel",
         [](FocusOncePerActionTest &t) {
             t.program.clickTab(QStringLiteral("Explorer"));
             auto *strip = t.program.waitForWidget<BlockStrip>(QStringLiteral("explorerStrip"));
             ASSERT_TRUE(strip);
             ASSERT_TRUE(t.program.waitFor([&] { return strip->cardCount() > 1; }));
             strip->setFocus(Qt::TabFocusReason);
             strip->setCurrentCard(1);
             t.program.press(Qt::Key_Return);
             ASSERT_TRUE(t.program.waitFor([&] { return t.program.find(QStringLiteral("sidePanelClose")); }));
         },
         [](FocusOncePerActionTest &t) { t.program.press(Qt::Key_Escape); },
         [](FocusOncePerActionTest &t) { return t.program.find(QStringLiteral("sidePanelClose")) == nullptr; }},
        {"Clear all in the bell panel",
         [](FocusOncePerActionTest &t) {
             locator().get<NotificationProvider>()->add(QStringLiteral("Deposit"), DialogType::success,
                                                        QStringLiteral("Deposit received"));
             t.enterOn(QStringLiteral("notificationBellButton"));
             ASSERT_TRUE(t.program.waitFor([&] { return t.program.find(QStringLiteral("notificationsClearAll")); }));
             t.program.find(QStringLiteral("notificationsClearAll"))->setFocus(Qt::TabFocusReason);
         },
         [](FocusOncePerActionTest &t) { t.program.press(Qt::Key_Return); },
         // Settled once the emptied panel has closed and given the focus back
         // to the bell, not as soon as Clear all has gone.
         [layerOpen](FocusOncePerActionTest &t) {
             return !layerOpen(t) &&
                    QApplication::focusWidget() == t.program.find(QStringLiteral("notificationBellButton"));
         }},
        {"Open configurator from a daemon's settings", [](FocusOncePerActionTest &t) { t.openConfiguratorEntry(); },
         [](FocusOncePerActionTest &t) { t.program.press(Qt::Key_Return); }, &FocusOncePerActionTest::editorShows},
        {"Back to settings from a configurator",
         [](FocusOncePerActionTest &t) {
             t.openConfigurator();
             t.editorBack()->setFocus(Qt::TabFocusReason);
         },
         [](FocusOncePerActionTest &t) { t.program.press(Qt::Key_Return); },
         [](FocusOncePerActionTest &t) {
             return t.settingsOverDaemonStatus() && t.home->rootRouter().topPage() == t.home;
         }},
        {"Help › Search Commands...",
         [](FocusOncePerActionTest &t) {
             t.program.find(QStringLiteral("notificationBellButton"))->setFocus(Qt::TabFocusReason);
             t.program.press(Qt::Key_H, Qt::AltModifier);
             t.lightEntry(QStringLiteral("Search Commands..."));
         },
         [](FocusOncePerActionTest &t) { t.program.press(Qt::Key_Return); },
         [](FocusOncePerActionTest &t) {
             return t.program.paletteField() && QApplication::focusWidget() == t.program.paletteField();
         }},
        {"Close on a daemon's settings",
         [](FocusOncePerActionTest &t) {
             t.openConfiguratorEntry();
             t.program.press(Qt::Key_Escape);
             ASSERT_TRUE(t.program.waitFor([&] { return VeskMenuLayer::openIn(t.window) == nullptr; }));
             t.program.find(QStringLiteral("chainSettingsClose"))->setFocus(Qt::TabFocusReason);
         },
         [](FocusOncePerActionTest &t) { t.program.press(Qt::Key_Return); },
         [](FocusOncePerActionTest &t) {
             for (VeskDialogRoute *open : VeskDialogRoute::openIn(t.window))
                 if (open->findChild<ChainSettingsModal *>()) return false;
             return true;
         }},
        // The panel opens on its first control, Clear all, not first on itself.
        {"Enter on the bell with a notification",
         [](FocusOncePerActionTest &t) {
             locator().get<NotificationProvider>()->add(QStringLiteral("Deposit"), DialogType::success,
                                                        QStringLiteral("Deposit received"));
             t.program.find(QStringLiteral("notificationBellButton"))->setFocus(Qt::TabFocusReason);
         },
         [](FocusOncePerActionTest &t) { t.program.press(Qt::Key_Return); },
         [layerOpen](FocusOncePerActionTest &t) {
             return layerOpen(t) &&
                    QApplication::focusWidget() == t.program.find(QStringLiteral("notificationsClearAll"));
         }},
        // Tab into a table or the block strip: the control is told first,
        // then the row or card in it that holds the focus, where a screen
        // reader settles.
        {"Tab into the explorer's recent transactions",
         [](FocusOncePerActionTest &t) {
             // A deposit in a new block: a row to stand on.
             t.program.daemon().post(QStringLiteral("/state/node/deposit"), Json{{"sats", 25'000}});
             t.program.daemon().post(QStringLiteral("/state/sync/mine"), Json{{"count", 1}});
             t.program.clickTab(QStringLiteral("Explorer"));
             auto *table = t.program.waitForWidget<VeskTable>(QStringLiteral("explorerRecent"));
             ASSERT_TRUE(table);
             ASSERT_TRUE(t.program.waitFor([&] { return table->model() && table->model()->rowCount() > 0; }, 20000));
             focusBefore(table);
         },
         [](FocusOncePerActionTest &t) { t.program.press(Qt::Key_Tab); },
         [](FocusOncePerActionTest &t) {
             return QApplication::focusWidget() == t.program.find(QStringLiteral("explorerRecent"));
         }},
        {"Tab into the block strip",
         [](FocusOncePerActionTest &t) {
             t.program.clickTab(QStringLiteral("Explorer"));
             auto *strip = t.program.waitForWidget<BlockStrip>(QStringLiteral("explorerStrip"));
             ASSERT_TRUE(strip);
             ASSERT_TRUE(t.program.waitFor([&] { return strip->cardCount() > 1; }));
             focusBefore(strip);
         },
         [](FocusOncePerActionTest &t) { t.program.press(Qt::Key_Tab); },
         [](FocusOncePerActionTest &t) {
             return QApplication::focusWidget() == t.program.find(QStringLiteral("explorerStrip"));
         }},
        // From the card look to another: the settings page is laid out anew.
        // After the rows set up in the card look.
        {"Choose a Style",
         [](FocusOncePerActionTest &t) {
             t.enterOn(t.program.findNamed<QtTab>(QStringLiteral("Settings")));
             QWidget *style = t.program.waitForWidget(QStringLiteral("styleDropdown"));
             ASSERT_TRUE(style);
             t.enterOn(style);
             ASSERT_TRUE(t.program.waitFor([&] { return VeskMenuLayer::openIn(t.window) != nullptr; }));
             t.lightEntry(QStringLiteral("Yssel"));
         },
         [](FocusOncePerActionTest &t) { t.program.press(Qt::Key_Return); },
         [layerOpen](FocusOncePerActionTest &t) {
             QWidget *f = QApplication::focusWidget();
             return !layerOpen(t) && f && f->objectName() == QStringLiteral("styleDropdown") && f->isVisible();
         }},
        // The menu opens lit on the chosen look (Yssel, after the row above),
        // not first on its first entry.
        {"Enter on the Style dropdown",
         [](FocusOncePerActionTest &t) {
             t.enterOn(t.program.findNamed<QtTab>(QStringLiteral("Settings")));
             QWidget *style = t.program.waitForWidget(QStringLiteral("styleDropdown"));
             ASSERT_TRUE(style);
             style->setFocus(Qt::TabFocusReason);
         },
         [](FocusOncePerActionTest &t) { t.program.press(Qt::Key_Return); },
         [layerOpen](FocusOncePerActionTest &t) {
             return layerOpen(t) && t.program.litEntry() == QStringLiteral("Yssel");
         }},
    };
    for (const Action &a : actions) {
        SCOPED_TRACE(a.name);
        if (VeskMenuLayer *layer = VeskMenuLayer::openIn(window)) layer->close();
        for (VeskDialogRoute *open : VeskDialogRoute::openIn(window)) open->close();
        while (home->rootRouter().topPage() != home && home->rootRouter().pop()) {}
        home->tabRouter()->setActiveIndex(3);
        runQueuedEvents();
        if (a.before) a.before(*this);
        ASSERT_TRUE(program.waitFor([&] { return QApplication::focusWidget() != nullptr; }));
        runQueuedEvents();
        listener.clearEvents();
        listener.clearFaults();
        a.act(*this);
        ASSERT_TRUE(program.waitFor([&] { return a.settled(*this); }));
        EXPECT_EQ(spuriousFocus(), QStringList())
            << "then on "
            << AccessibilityListener::describe(QAccessible::accessibleInterface(settledFocus())).toStdString();
    }
}

// Enter on "Reset Selected" with the log files ticked: the page opens and
// the daemon's list of what that means comes in after it. The focus is told
// once, where it stays, and what the page then shows is told once as it
// shows: the confirmation and what will be deleted, or that there is
// nothing to delete.
TEST_F(FocusOncePerActionTest, ResetSelectedTellsWhatItFoundOnceWithTheFocusToldOnce) {
    struct Case {
        const char *name;
        std::vector<const char *> emptied; // executables the daemon finds no log file of
        QStringList outcome;               // the words told once
    };
    const Case cases[] = {
        {"files to delete", {}, {"Confirm Deletion", "The following 1 item will be deleted:"}},
        {"nothing to delete", {"bitcoind", "enforcer", "ridovuvi", "craveld", "dorvaned"}, {"Nothing to delete."}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        for (VeskDialogRoute *open : VeskDialogRoute::openIn(window)) open->close();
        for (const char *name : c.emptied)
            program.daemon().post(QStringLiteral("/state/resets/files"),
                                  Json{{"name", name}, {"kind", "logs"}, {"paths", Json::array()}});
        enterOn(program.findNamed<QtTab>(QStringLiteral("Settings")));
        program.clickPageTab(QStringLiteral("Reset"));
        auto *section = program.waitForWidget<SettingsReset>(QStringLiteral("settingsReset"));
        ASSERT_TRUE(section);
        section->setFlag(SettingsReset::logFiles, true);
        section->resetButton()->setFocus(Qt::TabFocusReason);
        runQueuedEvents();
        listener.clearEvents();
        listener.clearFaults();
        program.press(Qt::Key_Return);
        ResetConfirmationPage *page = nullptr;
        ASSERT_TRUE(program.waitFor([&] {
            for (ResetConfirmationPage *shown : window->findChildren<ResetConfirmationPage *>())
                if (shown->isVisible()) page = shown;
            return page && !page->model().gathering();
        }));
        runQueuedEvents();
        EXPECT_EQ(spuriousFocus().join(QLatin1Char('\n')).toStdString(), "")
            << "then on "
            << AccessibilityListener::describe(QAccessible::accessibleInterface(settledFocus())).toStdString();
        // What a screen reader speaks of it: a status or alert shown, or the
        // focused object.
        for (const QString &words : c.outcome) {
            int told = 0;
            for (const AccessibilityListener::Heard &h : listener.events())
                told += h.said.contains(words) &&
                        (h.type == QAccessible::Focus ||
                         (h.type == QAccessible::ObjectShow &&
                          (h.role == QAccessible::AlertMessage || h.role == QAccessible::Notification)));
            EXPECT_EQ(told, 1) << words.toStdString();
        }
        EXPECT_EQ(listener.faults(), QString());
        const QPointer<ResetConfirmationPage> left(page);
        page->backButton()->click();
        ASSERT_TRUE(program.waitFor([&] { return !left || !left->isVisible(); }));
    }
}

// "Back to settings" from a configurator brings back the daemon's settings
// it was opened from, over Daemon Status, with the focus once on the menu
// button that opened it; from there Escape goes back the way the person
// came: to the card's settings button, then to the bottom bar.
TEST_F(FocusOncePerActionTest, BackFromAConfiguratorReturnsToTheDaemonsSettings) {
    // Both backends still syncing: their cards show in Daemon Status.
    for (const char *chain : {"mainchain", "enforcer"})
        program.daemon().post(QStringLiteral("/state/sync/pin"),
                              Json{{"chain", chain}, {"fields", {{"blocks", 500}, {"headers", 800}}}});
    struct Way {
        const char *daemon;
        bool byKeys;
        std::optional<VeskThemeStyle> look;
    };
    const Way ways[] = {
        {"Bitcoin Core", true, {}},
        {"Bitcoin Core", false, {}},
        {"Wardline Enforcer", true, {}},
        {"Ridovuvi", true, {}},
        {"Ridovuvi", false, {}},
        // The classic layout of the own node's editor goes back by its app bar.
        {"Ridovuvi", true, VeskThemeStyle::vesk},
        {"Ridovuvi", false, VeskThemeStyle::vesk},
    };
    for (const Way &way : ways) {
        SCOPED_TRACE(std::string(way.daemon) + (way.byKeys ? " by keys" : " by the pointer") +
                     (way.look ? " in the Vesk look" : ""));
        std::optional<KitTestLook> look;
        if (way.look) look.emplace(*way.look);
        for (VeskDialogRoute *open : VeskDialogRoute::openIn(window)) open->close();
        while (home->rootRouter().topPage() != home && home->rootRouter().pop()) {}
        runQueuedEvents();
        ASSERT_NO_FATAL_FAILURE(openConfigurator(way.daemon));
        QWidget *back = editorBack();
        listener.clearEvents();
        listener.clearFaults();
        if (way.byKeys) {
            back->setFocus(Qt::TabFocusReason);
            runQueuedEvents();
            listener.clearEvents();
            program.press(Qt::Key_Return);
        } else {
            program.click(back);
        }
        ChainSettingsModal *settings = nullptr;
        ASSERT_TRUE(program.waitFor([&] { return (settings = settingsOverDaemonStatus()); }))
            << VeskDialogRoute::openIn(window).size() << " dialogs open";
        ASSERT_TRUE(program.waitFor([&] { return home->rootRouter().topPage() == home; }));
        EXPECT_TRUE(settings->titleText()->text().startsWith(way.daemon))
            << settings->titleText()->text().toStdString();
        QWidget *menu = settings->findChild<VeskRowMenuButton *>()->control();
        EXPECT_EQ(QApplication::focusWidget(), menu);
        if (way.byKeys) {
            EXPECT_EQ(spuriousFocus(), QStringList())
                << "then on "
                << AccessibilityListener::describe(QAccessible::accessibleInterface(settledFocus())).toStdString();
        }

        program.press(Qt::Key_Escape);
        ASSERT_TRUE(program.waitFor([&] { return VeskDialogRoute::openIn(window).size() == 1; }));
        QWidget *settingsButton = nullptr;
        for (DaemonStatusCards *cards : window->findChildren<DaemonStatusCards *>())
            for (DaemonConnectionCard *card : cards->cards())
                if (card->isVisible() && card->title()->text().startsWith(way.daemon))
                    settingsButton = card->settingsButton();
        ASSERT_TRUE(settingsButton);
        EXPECT_TRUE(program.waitFor([&] { return QApplication::focusWidget() == settingsButton; }));
        program.press(Qt::Key_Escape);
        ASSERT_TRUE(program.waitFor([&] { return VeskDialogRoute::openIn(window).isEmpty(); }));
        EXPECT_TRUE(program.waitFor(
            [&] { return QApplication::focusWidget() == program.find(QStringLiteral("connectionMonitorArea")); }));
    }
}

// Save in the own node's configurator, from the keyboard: the focus stays on
// Save, which nothing is left for once it is done, and Save tells once that
// the edits are saved, heard where the person is.
TEST_F(FocusOncePerActionTest, SaveKeepsTheFocusAndTellsTheEditsSaved) {
    ASSERT_NO_FATAL_FAILURE(openConfigurator(QStringLiteral("Ridovuvi")));
    auto *text = program.find<QPlainTextEdit>(QStringLiteral("workingText"));
    QWidget *save = program.find(QStringLiteral("editorSave"));
    ASSERT_TRUE(text && save);
    text->setFocus(Qt::TabFocusReason);
    program.press(Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(text, Qt::Key_Return);
    QTest::keyClicks(text, QStringLiteral("# kept by hand"));
    auto *editor = window->findChild<SidechainConfEditorPage *>();
    ASSERT_TRUE(program.waitFor([&] { return editor->model().canSave(); }));
    save->setFocus(Qt::TabFocusReason);
    runQueuedEvents();
    listener.clearEvents();
    listener.clearFaults();
    program.press(Qt::Key_Return);
    ASSERT_TRUE(program.waitFor([&] { return !editor->model().hasUnsavedChanges() && !editor->model().loading(); }));
    runQueuedEvents();
    EXPECT_EQ(QApplication::focusWidget(), save)
        << "the focus went to "
        << AccessibilityListener::describe(QAccessible::queryAccessibleInterface(QApplication::focusWidget()))
               .toStdString();
    QStringList moves, saved;
    for (const AccessibilityListener::Heard &h : listener.events()) {
        if (h.type == QAccessible::Focus) moves << h.name + QStringLiteral(" in ") + h.widget;
        if (h.type == QAccessible::DescriptionChanged && h.widget == QLatin1String("editorSave")) saved << h.said;
    }
    EXPECT_EQ(moves, QStringList()) << "the focus was told to move";
    EXPECT_EQ(saved.count(QStringLiteral("Save Saved")), 1) << saved.join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(listener.faults().toStdString(), "");
}

// Opening a page or a dialog from the keyboard: each name and description
// a screen reader is told is of an object shown, and told once, not of the
// rows being built (some gone before they could be read) nor again as it was.
TEST_F(FocusOncePerActionTest, OpeningAPageTellsEachNameOnceAndOnlyOfWhatShows) {
    const std::vector<Action> actions = {
        {"Enter on a daemon's settings", nullptr, [](FocusOncePerActionTest &t) { t.focusSettingsMenu(); },
         [](FocusOncePerActionTest &t) { return t.settingsOverDaemonStatus() != nullptr; }},
        {"Open configurator", [](FocusOncePerActionTest &t) { t.openConfiguratorEntry(); },
         [](FocusOncePerActionTest &t) { t.program.press(Qt::Key_Return); }, &FocusOncePerActionTest::editorShows},
        {"Enter on the Settings tab", nullptr,
         [](FocusOncePerActionTest &t) { t.enterOn(t.program.findNamed<QtTab>(QStringLiteral("Settings"))); },
         [](FocusOncePerActionTest &t) { return t.program.find(QStringLiteral("styleDropdown")) != nullptr; }},
    };
    for (const Action &a : actions) {
        SCOPED_TRACE(a.name);
        for (VeskDialogRoute *open : VeskDialogRoute::openIn(window)) open->close();
        while (home->rootRouter().topPage() != home && home->rootRouter().pop()) {}
        home->tabRouter()->setActiveIndex(3);
        runQueuedEvents();
        if (a.before) a.before(*this);
        runQueuedEvents();
        listener.clearEvents();
        listener.clearFaults();
        a.act(*this);
        ASSERT_TRUE(program.waitFor([&] { return a.settled(*this); }));
        runQueuedEvents();
        EXPECT_EQ((listener.repeats() + listener.hiddenTold()).join(QLatin1Char('\n')).toStdString(), "");
    }
}

// The own node's configurator names itself by a heading in either layout,
// the classic frame's and the card layout, for a screen reader to jump to.
TEST_F(FocusOncePerActionTest, AConfiguratorsTitleIsAHeading) {
    for (const std::optional<VeskThemeStyle> look :
         {std::optional<VeskThemeStyle>(), std::optional(VeskThemeStyle::vesk)}) {
        SCOPED_TRACE(look ? "the Vesk look" : "the default look");
        std::optional<KitTestLook> shown;
        if (look) shown.emplace(*look);
        for (VeskDialogRoute *open : VeskDialogRoute::openIn(window)) open->close();
        while (home->rootRouter().topPage() != home && home->rootRouter().pop()) {}
        runQueuedEvents();
        ASSERT_NO_FATAL_FAILURE(openConfigurator(QStringLiteral("Ridovuvi")));
        QStringList headings;
        for (QWidget *w : home->rootRouter().topPage()->findChildren<QWidget *>())
            if (QAccessibleInterface *i = QAccessible::queryAccessibleInterface(w);
                w->isVisible() && i && i->role() == QAccessible::Heading)
                headings << i->text(QAccessible::Name);
        EXPECT_EQ(headings.filter(QStringLiteral("Conf Configurator")).size(), 1) << headings.join(", ").toStdString();
    }
}

// Ctrl+K opens the command palette from the configurator's text too, as
// from anywhere else in the window: the text keeps what was typed.
TEST_F(FocusOncePerActionTest, CtrlKInTheConfiguratorsTextOpensThePalette) {
    ASSERT_NO_FATAL_FAILURE(openConfigurator(QStringLiteral("Ridovuvi")));
    auto *text = program.find<QPlainTextEdit>(QStringLiteral("workingText"));
    ASSERT_TRUE(text);
    text->setFocus(Qt::TabFocusReason);
    program.press(Qt::Key_Home, Qt::ControlModifier);
    const QString before = text->toPlainText();
    program.press(Qt::Key_K, Qt::ControlModifier);
    EXPECT_TRUE(program.waitFor([&] {
        return program.paletteField() && QApplication::focusWidget() == program.paletteField();
    })) << "the focus is on "
        << AccessibilityListener::describe(QAccessible::queryAccessibleInterface(QApplication::focusWidget()))
               .toStdString();
    EXPECT_EQ(text->toPlainText(), before);
    program.press(Qt::Key_Escape);
}

// A command typed into the Console and a search typed into the Explorer,
// each sent with Enter: the focus stays in the field, and the outcome (the
// command's answer, the panel the search opened) is told as it shows.
TEST_F(FocusOncePerActionTest, WhatATypedRequestGivesIsToldWithTheCaretLeftInTheField) {
    struct Case {
        const char *name;
        const char *tab;   // its top bar entry
        const char *field; // object name of the field
        const char *typed;
        // The words shown for the outcome once it shows, empty until then.
        std::function<QString(FocusOncePerActionTest &)> outcome;
    };
    const Case cases[] = {
        {"a command", "Console", "consoleInput", "getblockcount",
         [](FocusOncePerActionTest &t) {
             auto *rows = t.program.find<QListView>(QStringLiteral("consoleEntries"));
             const int n = rows ? rows->model()->rowCount() : 0;
             return n > 1 ? rows->model()->index(n - 1, 0).data().toString() : QString();
         }},
        {"a search", "Explorer", "explorerSearch", "1",
         [](FocusOncePerActionTest &t) {
             auto *title = t.program.find<VeskTextView>(QStringLiteral("sidePanelTitle"));
             return title && title->text() != QLatin1String("Reading") ? title->text() : QString();
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        program.clickTab(QString::fromLatin1(c.tab));
        QWidget *field = nullptr;
        ASSERT_TRUE(program.waitFor([&] { return (field = program.find(QString::fromLatin1(c.field))); }));
        if (field->focusProxy()) field = field->focusProxy();
        if (auto *edit = field->findChild<QLineEdit *>()) field = edit;
        field->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(field, QString::fromLatin1(c.typed));
        runQueuedEvents();
        listener.clearEvents();
        listener.clearFaults();
        program.press(Qt::Key_Return);
        QString words;
        ASSERT_TRUE(program.waitFor([&] { return !(words = c.outcome(*this)).isEmpty(); }));
        EXPECT_TRUE(program.waitFor([&] { return listener.told(words); })) << "not told: " << words.toStdString();
        runQueuedEvents();
        EXPECT_EQ(QApplication::focusWidget(), field);
        QStringList moves;
        for (const AccessibilityListener::Heard &h : listener.focusEvents())
            moves << h.name + QStringLiteral(" in ") + h.widget;
        EXPECT_EQ(moves, QStringList()) << "the focus was told to move";
        EXPECT_EQ(listener.faults(), QString());
    }
}

// Enter on the Console tab: the first focus a screen reader hears names
// the field that takes the command.
TEST_F(FocusOncePerActionTest, TheConsolesFirstFocusNamesTheCommandField) {
    listener.clearEvents();
    enterOn(QStringLiteral("topNavTab10"));
    ASSERT_TRUE(program.waitFor([&] { return program.find(QStringLiteral("consoleInput")) != nullptr; }));
    ASSERT_TRUE(program.waitFor([&] { return listener.focusEvents().size() > 1; }));
    runQueuedEvents();
    const auto events = listener.focusEvents();
    // The first is the Console tab itself, taking the Enter.
    EXPECT_EQ(events[1].name, "Command");
    EXPECT_EQ(events.back().name, "Command");
}

namespace {
class FocusOnFirstLoadTest : public FocusOncePerActionTest {
public:
    void SetUp() override {
        program.startDaemon().post(QStringLiteral("/state/wallets/create"), Json{{"name", "Main"}});
    }
};
} // namespace

// The program's first load, from its window to the home page past the
// waiting page: the focus is told once, where it settles on the home page,
// not first on the waiting page or the fillers the stack shows before it.
TEST_F(FocusOnFirstLoadTest, TheFirstHomeLoadTellsTheFocusOnceWhereItSettles) {
    window = program.openWindow(QSize(1300, 800));
    ASSERT_TRUE(window);
    QApplication::setActiveWindow(window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    home = program.waitForHome();
    ASSERT_TRUE(home);
    ASSERT_TRUE(program.waitFor([&] {
        QWidget *f = QApplication::focusWidget();
        return f && home->isAncestorOf(f);
    }));
    ASSERT_TRUE(program.waitForStack());
    EXPECT_EQ(spuriousFocus(), QStringList())
        << "then on "
        << AccessibilityListener::describe(QAccessible::accessibleInterface(settledFocus())).toStdString();
}

// The right password typed on the unlock page of a locked wallet: the focus goes
// once, to the home page's first focus, not first to the waiting page or
// the stack's empty filler the way from the unlock page passes through.
TEST_F(FocusOnFirstLoadTest, UnlockingMovesTheFocusOnceToTheHomePage) {
    program.daemon().post(QStringLiteral("/state/wallets/encrypt"), Json{{"password", "hunter22"}});
    window = program.openWindow(QSize(1300, 800));
    ASSERT_TRUE(window);
    QApplication::setActiveWindow(window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    QWidget *field = program.waitForWidget(QStringLiteral("unlockPassword"), 30'000);
    ASSERT_TRUE(field) << program.logTail().toStdString();
    ASSERT_TRUE(program.waitFor(
        [&] { return QApplication::focusWidget() && field->isAncestorOf(QApplication::focusWidget()); }));
    runQueuedEvents();
    listener.clearEvents();
    listener.clearFaults();
    // The right password unlocks as it is typed.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("hunter22"));
    ASSERT_TRUE(program.waitFor(
        [&] {
            home = program.home();
            QWidget *f = QApplication::focusWidget();
            return home && home->isVisible() && f && home->isAncestorOf(f);
        },
        30'000));
    ASSERT_TRUE(program.waitForStack());
    EXPECT_EQ(QApplication::focusWidget(), home->entryFocus())
        << AccessibilityListener::describe(QAccessible::accessibleInterface(settledFocus())).toStdString();
    EXPECT_EQ(spuriousFocus().join(QLatin1Char('\n')).toStdString(), "");
}

namespace {
class FocusOnWelcomeTest : public FocusOncePerActionTest {
public:
    bool withWallet() const override { return false; }
};
} // namespace

// Enter on "Create a new wallet": the focus goes once, to "Continue" on
// the page that tells the wallet was made, not first to a control of the
// page it leaves.
// The program's first window, before any key or press: where the focus
// starts shows the ring, as it will after the first key.
TEST_F(FocusOnWelcomeTest, TheFirstFocusOfTheFirstWindowShowsTheRing) {
    ASSERT_TRUE(program.waitForWidget(QStringLiteral("createTile"), 20000));
    QWidget *focus = nullptr;
    ASSERT_TRUE(program.waitFor([&] {
        focus = QApplication::focusWidget();
        return focus && focus->window() == window && focus->isVisible();
    }));
    runQueuedEvents();
    VeskFocusRing *ring = VeskFocusRing::current();
    EXPECT_TRUE(ring && ring->target() == focus)
        << "no ring round "
        << AccessibilityListener::describe(QAccessible::queryAccessibleInterface(focus)).toStdString();
}

TEST_F(FocusOnWelcomeTest, CreatingAWalletMovesTheFocusOnceToContinue) {
    QWidget *create = program.waitForWidget(QStringLiteral("createTile"), 20000);
    ASSERT_TRUE(create);
    create->setFocus(Qt::TabFocusReason);
    runQueuedEvents();
    listener.clearEvents();
    listener.clearFaults();
    program.press(Qt::Key_Return);
    ASSERT_TRUE(program.waitFor([&] {
        QWidget *f = QApplication::focusWidget();
        return f && QAccessible::queryAccessibleInterface(f)->text(QAccessible::Name) == "Continue";
    }));
    EXPECT_EQ(spuriousFocus(), QStringList());
}

// While it makes the wallet, the create tile is named by what it shows and
// told busy, each change as it comes, so a screen reader does not go on
// reading "Create a new wallet" over "Generating your wallet".
TEST_F(FocusOnWelcomeTest, TheBusyCreateTileTellsWhatItShows) {
    QWidget *create = program.waitForWidget(QStringLiteral("createTile"), 20000);
    ASSERT_TRUE(create);
    create->setFocus(Qt::TabFocusReason);
    runQueuedEvents();
    listener.clearEvents();
    program.press(Qt::Key_Return);
    ASSERT_TRUE(program.waitFor([&] { return program.find(QStringLiteral("continueButton")) != nullptr; }));
    QStringList names;
    int busyStates = 0;
    for (const AccessibilityListener::Heard &h : listener.events())
        if (h.widget == QStringLiteral("createTile")) {
            if (h.type == QAccessible::NameChanged) names << h.name;
            busyStates += h.type == QAccessible::StateChanged;
        }
    EXPECT_TRUE(names.contains(QStringLiteral("Generating your wallet"))) << names.join(", ").toStdString();
    EXPECT_GE(busyStates, 1) << "the tile's busy state is untold";
}

// Enter on "Continue" once the wallet is made: the focus goes once, to the
// home page's Home tab, where the first home load places it, not first to
// the waiting page or the stack's empty filler the way passes through.
TEST_F(FocusOnWelcomeTest, ContinueToTheHomePageMovesTheFocusOnceToTheHomeTab) {
    QWidget *create = program.waitForWidget(QStringLiteral("createTile"), 20000);
    ASSERT_TRUE(create);
    enterOn(create);
    QWidget *next = nullptr;
    ASSERT_TRUE(program.waitFor([&] { return (next = program.find(QStringLiteral("continueButton"))); }));
    ASSERT_TRUE(program.waitFor([&] { return QApplication::focusWidget() == next; }));
    runQueuedEvents();
    listener.clearEvents();
    listener.clearFaults();
    program.press(Qt::Key_Return);
    ASSERT_TRUE(program.waitFor(
        [&] {
            home = program.home();
            QWidget *f = QApplication::focusWidget();
            return home && home->isVisible() && f && home->isAncestorOf(f);
        },
        20000));
    ASSERT_TRUE(program.waitForStack());
    EXPECT_EQ(QApplication::focusWidget(), home->entryFocus())
        << AccessibilityListener::describe(QAccessible::accessibleInterface(settledFocus())).toStdString();
    EXPECT_EQ(spuriousFocus(), QStringList());
}

namespace {
class FocusWithoutToolsTest : public FocusOncePerActionTest {
public:
    void SetUp() override {
        home = program.startJourney({.size = QSize(1300, 800), .stack = true, .active = true});
        ASSERT_TRUE(home);
        window = program.window();
        runQueuedEvents();
    }
};
} // namespace

// The Console from the palette with no command-line tool to talk to: its
// load places no focus, so the focus goes once to the Console's tab, not
// left nowhere.
TEST_F(FocusWithoutToolsTest, TheConsoleWithNoToolLeavesTheFocusOnceOnItsTab) {
    program.press(Qt::Key_K, Qt::ControlModifier);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Console"));
    runQueuedEvents();
    listener.clearEvents();
    listener.clearFaults();
    program.press(Qt::Key_Return);
    ASSERT_TRUE(program.waitFor([&] {
        QWidget *message = program.find(QStringLiteral("consoleMessage"));
        return message && message->isVisible();
    }));
    EXPECT_TRUE(
        program.waitFor([&] { return QApplication::focusWidget() == program.find(QStringLiteral("topNavTab10")); }));
    EXPECT_EQ(spuriousFocus(), QStringList())
        << "then on "
        << AccessibilityListener::describe(QAccessible::accessibleInterface(settledFocus())).toStdString();
}
