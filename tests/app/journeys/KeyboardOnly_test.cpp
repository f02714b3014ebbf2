// A person who uses only the keyboard: every pointer action has a key, the
// focus stays on the page after an action, and menus, the palette and panels
// close each other and give the focus back to where they were opened from.
#include "tests/support/program/StartedProgram.h"

#include "tests/support/Polling.h"
#include "tests/support/ProjectPaths.h"

#include "core/providers/notifications/NotificationProvider.h"
#include "core/utils/Hashing.h"
#include "core/utils/ServiceLocator.h"
#include "ui/frame/nav/BottomNav.h"
#include "ui/shell/SidechainHomePage.h"
#include "ui/shell/nav/QtTab.h"
#include "ui/theme/VeskTheme.h"
#include "ui/widgets/core/VeskClipboard.h"
#include "ui/widgets/core/VeskFocusRing.h"
#include "ui/widgets/inputs/VeskTextField.h"
#include "ui/widgets/menubar/VeskMenuBar.h"

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using Json = StandinDaemon::Json;

// Keeps what the program copies.
class RecordingClipboard : public VeskClipboard {
public:
    void setText(const QString &text) override { copied << text; }
    std::optional<QString> text() override { return copied.isEmpty() ? std::nullopt : std::optional(copied.last()); }
    QStringList copied;
};

QString nameOf(const QWidget *w) {
    if (!w) return QStringLiteral("<none>");
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
}

// Whether `w` lies inside the bottom bar.
bool inBottomBar(const QWidget *w, const QWidget *bar) { return w && bar && (w == bar || bar->isAncestorOf(w)); }

class KeyboardOnlyJourney : public ::testing::Test {
protected:
    void SetUp() override {
        VeskClipboard::install(&clipboard);
        home = program.startJourney({.size = QSize(1300, 800),
                                     .fundSats = 100'000'000,
                                     .stack = true,
                                     .active = true,
                                     .beforeOpen = [this](StandinDaemon &daemon) { placeCli(daemon.port()); }});
        ASSERT_TRUE(home);
        window = program.window();
        VeskFocusRing::markKeyboardUse(window);
    }
    void TearDown() override { VeskClipboard::install(nullptr); }

    // The node's command-line tool beside the daemon, as scripts/run places
    // it, so the console has something to run.
    void placeCli(int port) {
        const QString bin = QDir(program.instance().dataDir()).filePath(QStringLiteral("assets/bin"));
        ASSERT_TRUE(QDir().mkpath(bin));
        QFile cli(QDir(bin).filePath(QStringLiteral("ridovuvi-cli")));
        ASSERT_TRUE(cli.open(QIODevice::WriteOnly));
        cli.write(QStringLiteral("#!/bin/sh\nexec '%1' --rpc-url http://127.0.0.1:%2 \"$@\"\n")
                      .arg(sourcePath(QStringLiteral("tests/standin/ridovuvi-cli")))
                      .arg(port)
                      .toUtf8());
        cli.close();
        cli.setPermissions(cli.permissions() | QFileDevice::ExeOwner);
    }

    QWidget *focus() const { return QApplication::focusWidget(); }
    // A menu of the bar, by its title.
    QWidget *menu(const QString &label) const { return program.findNamed<MenuButton>(label); }
    bool isOpen(QWidget *menuTitle) const { return StartedProgram::spokenState(menuTitle).expanded; }
    bool menuShows() const { return !program.menuEntries().isEmpty(); }
    // The accessible name of a table's cell.
    static QString cellName(QWidget *table, int row, int column) {
        QAccessibleInterface *t = QAccessible::queryAccessibleInterface(table);
        QAccessibleInterface *cell = t && t->tableInterface() ? t->tableInterface()->cellAt(row, column) : nullptr;
        return cell ? cell->text(QAccessible::Name) : QString();
    }
    // The row and column of the cell a screen reader hears as focused; -1, -1 for none.
    static std::pair<int, int> focusedCell(QWidget *table) {
        QAccessibleInterface *t = QAccessible::queryAccessibleInterface(table);
        QAccessibleInterface *focused = t ? t->focusChild() : nullptr;
        QAccessibleTableCellInterface *cell = focused ? focused->tableCellInterface() : nullptr;
        return cell ? std::pair{cell->rowIndex(), cell->columnIndex()} : std::pair{-1, -1};
    }
    // The height of the side chain's newest block, as the daemon has it.
    int tip() { return program.daemon().get(QStringLiteral("/state"))["sync"]["sideHeights"].value("ridovuvi", -1); }

    RecordingClipboard clipboard;
    StartedProgram program{{.standinArgs = {QStringLiteral("--sample-assets")}}};
    SidechainHomePage *home = nullptr;
    QWidget *window = nullptr;
};

// On the asset table, Space on a row toggles its star, and Shift+F10 or the
// Menu key opens the focused cell's menu, whose "Copy value" copies that cell.
TEST_F(KeyboardOnlyJourney, AFavouriteByKeyAndACellCopiedThroughItsMenu) {
    program.clickTab(QStringLiteral("Explorer"), true);
    QWidget *table = program.waitForWidget(QStringLiteral("assetTable"));
    ASSERT_TRUE(table);
    ASSERT_TRUE(program.waitFor([&] { return !program.tableRows(QStringLiteral("assetTable")).empty(); }));
    table->setFocus(Qt::BacktabFocusReason);
    ASSERT_EQ(focus(), table);
    ASSERT_EQ(focusedCell(table).first, 0);
    EXPECT_EQ(cellName(table, 0, 0), "Not favorite") << "the star's cell has a name";

    program.press(Qt::Key_Space);
    ASSERT_TRUE(program.waitFor([&] { return cellName(table, 0, 0) == "Favorite"; })) << "Space stars the row";
    program.press(Qt::Key_Space);
    ASSERT_TRUE(program.waitFor([&] { return cellName(table, 0, 0) == "Not favorite"; })) << "and Space again not";

    // Right moves to the next cell; its menu copies what it shows.
    program.press(Qt::Key_Right);
    program.press(Qt::Key_Right);
    ASSERT_EQ(focusedCell(table), std::pair(0, 1));
    const QString expected = program.tableRows(QStringLiteral("assetTable")).at(0).cells.at(1);
    for (const auto &[key, mods] :
         {std::pair{Qt::Key_F10, Qt::ShiftModifier}, std::pair{Qt::Key_Menu, Qt::NoModifier}}) {
        clipboard.copied.clear();
        program.press(key, mods);
        ASSERT_TRUE(program.waitFor([&] { return menuShows(); })) << "key " << key << " opens no menu";
        ASSERT_FALSE(program.litEntry().isEmpty()) << "opened from the keyboard, its first entry is lit";
        EXPECT_EQ(program.litEntry(), "Copy value");
        program.press(Qt::Key_Return);
        ASSERT_TRUE(program.waitFor([&] { return !menuShows(); }));
        EXPECT_EQ(clipboard.copied, QStringList{expected});
        EXPECT_EQ(focus(), table) << "the focus is back on the table";
    }
}

// A block panel closed by its button or by Escape gives the focus back to the
// strip it was opened from.
TEST_F(KeyboardOnlyJourney, ClosingTheBlockPanelReturnsTheFocusToTheStrip) {
    program.clickTab(QStringLiteral("Explorer"));
    QWidget *strip = program.waitForWidget(QStringLiteral("explorerStrip"));
    ASSERT_TRUE(strip);
    // The cards: "Next", then the blocks from the newest down, each an item of the list.
    const int newest = tip();
    QStringList cards;
    ASSERT_TRUE(program.waitFor([&] {
        cards = program.spokenItems(strip);
        return cards.size() > 1 && cards[1].startsWith(QString::number(newest) + QStringLiteral(", "));
    })) << cards.join(QStringLiteral(" | ")).toStdString();
    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(strip);
    ASSERT_EQ(list->role(), QAccessible::List);
    EXPECT_TRUE(cards[0].startsWith(QStringLiteral("Next"))) << cards[0].toStdString();
    for (int i = 1; i < cards.size(); ++i)
        EXPECT_TRUE(cards[i].startsWith(QString::number(newest - i + 1) + QStringLiteral(", ")))
            << "card " << i << ": " << cards[i].toStdString();
    EXPECT_EQ(list->child(1)->role(), QAccessible::ListItem);

    for (const bool byEscape : {false, true}) {
        strip->setFocus(Qt::TabFocusReason);
        program.press(Qt::Key_Home);
        program.press(Qt::Key_Right);
        EXPECT_EQ(program.spokenCurrentItem(strip), 1);
        program.press(Qt::Key_Return);
        QWidget *close = nullptr;
        ASSERT_TRUE(
            program.waitFor([&] { return (close = program.find(QStringLiteral("sidePanelClose"))) != nullptr; }));
        close->setFocus(Qt::TabFocusReason);
        program.press(byEscape ? Qt::Key_Escape : Qt::Key_Return);
        ASSERT_TRUE(program.waitFor([&] { return program.find(QStringLiteral("sidePanelClose")) == nullptr; }))
            << (byEscape ? "Escape" : "Close") << " leaves the panel open";
        EXPECT_TRUE(program.waitFor([&] { return focus() == strip; }))
            << (byEscape ? "Escape" : "Close") << ": the focus is on " << nameOf(focus()).toStdString();
    }
}

// In a 1200 x 600 window, a height searched with Enter opens its block's
// panel and keeps the focus in the field: Escape there closes the panel.
// Tab reaches the panel, and Escape in it gives the focus back to the field.
TEST_F(KeyboardOnlyJourney, EscapeClosesThePanelThatTheExplorerSearchOpened) {
    window->resize(1200, 600);
    program.clickTab(QStringLiteral("Explorer"));
    auto *search = program.waitForWidget<VeskTextField>(QStringLiteral("explorerSearch"));
    ASSERT_TRUE(search);
    QLineEdit *field = search->lineEdit();
    const auto panel = [&] { return program.find(QStringLiteral("explorerPanel")); };
    const auto opened = [&] {
        auto *title = program.find(QStringLiteral("sidePanelTitle"));
        return title && StartedProgram::spokenName(title) == QStringLiteral("Block 3");
    };
    field->setFocus(Qt::TabFocusReason);
    program.type(field, QStringLiteral("3"));
    program.press(Qt::Key_Return);
    ASSERT_TRUE(program.waitFor(opened));
    EXPECT_EQ(focus(), field) << "the focus is on " << nameOf(focus()).toStdString();
    program.press(Qt::Key_Escape);
    EXPECT_TRUE(program.waitFor([&] { return panel() == nullptr; })) << "Escape in the field leaves the panel open";
    EXPECT_EQ(focus(), field) << "the focus is on " << nameOf(focus()).toStdString();
    EXPECT_EQ(field->text(), QStringLiteral("3"));

    program.press(Qt::Key_Return);
    ASSERT_TRUE(program.waitFor(opened));
    QWidget *shown = panel();
    ASSERT_TRUE(shown);
    // Past the broadcast menu, the strip and the table, before the bottom bar.
    for (int i = 0; i < 8 && !shown->isAncestorOf(focus()); ++i) program.press(Qt::Key_Tab);
    ASSERT_TRUE(shown->isAncestorOf(focus())) << "Tab goes on to " << nameOf(focus()).toStdString();
    program.press(Qt::Key_Escape);
    EXPECT_TRUE(program.waitFor([&] { return panel() == nullptr; })) << "Escape in the panel leaves it open";
    EXPECT_TRUE(program.waitFor([&] { return focus() == field; }))
        << "the focus is on " << nameOf(focus()).toStdString();
}

// A swap made with Enter leaves the focus on the swap form, not on the
// bottom bar, once the form has reset.
TEST_F(KeyboardOnlyJourney, AfterASwapTheFocusStaysOnTheSwapForm) {
    program.clickTab(QStringLiteral("AMM"));
    QWidget *receive = program.waitForWidget(QStringLiteral("ammReceiveAsset"));
    ASSERT_TRUE(receive);
    const QString gold = blake3Hex(QByteArrayLiteral("Gold")).left(12);
    // The menu offers Gold once the page has heard of it.
    ASSERT_NO_FATAL_FAILURE(program.choose(receive, gold));
    program.type(program.find(QStringLiteral("ammAmount")), QStringLiteral("10000"));
    auto *estimate = program.find<VeskTextField>(QStringLiteral("ammReceive"));
    ASSERT_TRUE(estimate);
    ASSERT_TRUE(program.clock().skipUntil([&] { return !estimate->text().isEmpty(); }, 2000));
    QWidget *swap = program.find(QStringLiteral("ammSwap"));
    ASSERT_TRUE(swap);
    swap->setFocus(Qt::TabFocusReason);
    program.press(Qt::Key_Return);
    ASSERT_TRUE(program.waitForText(QStringLiteral("Swap Successful")));
    auto *card = program.find(QStringLiteral("ammCard"));
    ASSERT_TRUE(card);
    EXPECT_TRUE(program.waitFor([&] { return focus() && card->isAncestorOf(focus()); }, 3000))
        << "the focus is on " << nameOf(focus()).toStdString();
}

// In a low window at the largest text size, Enter on the home page's Send
// with no amount shows the card's error above the fields: it comes into
// sight, and the Send button with the focus stays in sight too.
TEST_F(KeyboardOnlyJourney, AnErrorAfterEnterOnSendShowsWithTheButton) {
    struct Scale {
        ~Scale() { VeskTheme::application().setTextScale(1.0); }
    } restore;
    window->resize(1200, 600);
    VeskTheme::application().setTextScale(2.0);
    auto *scroll = program.find<QScrollArea>(QStringLiteral("HomepageScroll"));
    QWidget *send = program.find(QStringLiteral("sendButton"));
    ASSERT_TRUE(scroll && send);
    ASSERT_TRUE(program.waitFor([&] { return scroll->isVisible() && send->isVisible(); }));
    const auto shows = [&](QWidget *w) {
        const QRect at(w->mapTo(scroll->viewport(), QPoint(0, 0)), w->size());
        return scroll->viewport()->rect().contains(at);
    };
    send->setFocus(Qt::TabFocusReason);
    // The button at the foot of the view, as Tab leaves it.
    runQueuedEvents();
    const int sendBottom = send->mapTo(scroll->widget(), QPoint(0, send->height())).y();
    scroll->verticalScrollBar()->setValue(sendBottom + 4 - scroll->viewport()->height());
    ASSERT_TRUE(program.waitFor([&] { return shows(send); }));

    program.press(Qt::Key_Return);
    // The Send card's own error: another card's (the Receive card's, on a
    // busy machine) may show and go meanwhile.
    QWidget *card = program.find(QStringLiteral("sendCard"));
    ASSERT_TRUE(card && card->isAncestorOf(send));
    QPointer<QWidget> line;
    ASSERT_TRUE(program.waitFor([&] { return (line = card->findChild<QWidget *>(QStringLiteral("cardError"))); }));
    // Until the view has brought the error in while it keeps the button.
    program.waitFor([&] { return line && shows(line) && shows(send) && focus() == send; });
    ASSERT_TRUE(line) << "the error went";
    EXPECT_TRUE(shows(line)) << "the error is out of sight";
    EXPECT_TRUE(shows(send)) << "the focused button went out of sight";
    EXPECT_EQ(focus(), send);
}

// A change of look and "Clear all" each leave the focus on the page it was
// on: never on the bottom bar, never nowhere.
TEST_F(KeyboardOnlyJourney, TheFocusStaysOnThePageAfterAStyleChangeAndClearAll) {
    BottomNav *bar = program.bottomBar();
    ASSERT_TRUE(bar);
    // Clear all: the empty panel closes and the focus is back on the bell.
    locator().get<NotificationProvider>()->add(QStringLiteral("m"), DialogType::success, QStringLiteral("Done"));
    auto *bell = program.find(QStringLiteral("notificationBellButton"));
    ASSERT_TRUE(bell);
    bell->setFocus(Qt::TabFocusReason);
    program.press(Qt::Key_Return);
    QWidget *clear = nullptr;
    ASSERT_TRUE(program.waitFor([&] { return (clear = program.find(QStringLiteral("notificationsClearAll"))); }));
    clear->setFocus(Qt::TabFocusReason);
    program.press(Qt::Key_Return);
    ASSERT_TRUE(program.waitFor([&] { return focus() == bell; }))
        << "the focus is on " << nameOf(focus()).toStdString();

    // Another style rebuilds the settings page: the focus is on it again.
    // The settings' entry is the top bar's last, an icon.
    program.click(program.findNamed<QtTab>(QStringLiteral("Settings")));
    QWidget *style = program.waitForWidget(QStringLiteral("styleDropdown"));
    ASSERT_TRUE(style);
    QWidget *page = style->parentWidget();
    while (page && page->objectName() != QStringLiteral("settingsAppearance")) page = page->parentWidget();
    style->setFocus(Qt::TabFocusReason);
    program.press(Qt::Key_Return);
    ASSERT_TRUE(program.waitFor([&] { return menuShows(); }));
    program.press(Qt::Key_Down);
    program.press(Qt::Key_Return);
    ASSERT_TRUE(program.waitFor([&] { return !menuShows(); }));
    EXPECT_TRUE(program.waitFor([&] {
        QWidget *f = focus();
        return f && f->isVisible() && !inBottomBar(f, bar) && program.find(QStringLiteral("veskMenuBar")) != f &&
               program.find(QStringLiteral("settingsAppearance")) &&
               program.find(QStringLiteral("settingsAppearance"))->parentWidget()->isAncestorOf(f);
    })) << "after a style change the focus is on "
        << nameOf(focus()).toStdString();
}

// Tab from the console's Command field goes on in reading order: the bottom
// bar, then round through the menu bar and the top bar, back to Command.
TEST_F(KeyboardOnlyJourney, TabFromTheConsolesCommandGoesRoundTheWholeWindow) {
    program.clickTab(QStringLiteral("Console"));
    QWidget *input = program.waitForWidget(QStringLiteral("consoleInput"));
    ASSERT_TRUE(input);
    // A click puts the caret in the field.
    program.click(input);
    QWidget *field = nullptr;
    ASSERT_TRUE(program.waitFor([&] { return (field = focus()) && input->isAncestorOf(field); }))
        << "the focus is on " << nameOf(focus()).toStdString();
    QStringList walked;
    for (int i = 0; i < 40; ++i) {
        program.press(Qt::Key_Tab);
        if (focus() == field) break;
        walked << nameOf(focus());
    }
    EXPECT_EQ(focus(), field) << "Tab comes back to Command: " << walked.join(", ").toStdString();
    EXPECT_TRUE(walked.contains("menuBarButton")) << walked.join(", ").toStdString();
    EXPECT_TRUE(walked.contains("notificationBellButton")) << walked.join(", ").toStdString();
    EXPECT_TRUE(walked.contains("resetButtonTap")) << walked.join(", ").toStdString();
}

// Alt alone leaves an open menu; the palette closes the menu it opened over;
// the palette from Help leaves with one Escape; Escape out of a menu opened
// with its letter gives the focus back to where it was.
TEST_F(KeyboardOnlyJourney, MenusAndThePaletteCloseEachOtherAndEscapeReturnsTheFocus) {
    auto *bell = program.find(QStringLiteral("notificationBellButton"));
    ASSERT_TRUE(bell);
    QWidget *thisNode = menu(QStringLiteral("This Node"));
    ASSERT_TRUE(thisNode);
    const auto fromBell = [&] {
        bell->setFocus(Qt::TabFocusReason);
        program.press(Qt::Key_T, Qt::AltModifier);
        ASSERT_TRUE(isOpen(thisNode)) << "Alt+T opens This Node";
    };

    // Alt+T, then Alt.
    ASSERT_NO_FATAL_FAILURE(fromBell());
    QTest::keyPress(focus(), Qt::Key_Alt, Qt::AltModifier);
    QTest::keyRelease(focus(), Qt::Key_Alt);
    QCoreApplication::processEvents();
    EXPECT_FALSE(isOpen(thisNode)) << "Alt leaves the menu";
    EXPECT_EQ(focus(), bell);

    // Alt+T, then Ctrl+K: the palette alone, and Escape back to the bell.
    ASSERT_NO_FATAL_FAILURE(fromBell());
    program.press(Qt::Key_K, Qt::ControlModifier);
    ASSERT_TRUE(program.waitFor([&] { return program.paletteField() != nullptr; }));
    EXPECT_FALSE(isOpen(thisNode)) << "the palette does not open under the menu";
    ASSERT_TRUE(program.waitFor([&] { return focus() == program.paletteField(); }));
    program.press(Qt::Key_Escape);
    ASSERT_TRUE(program.waitFor([&] { return program.paletteField() == nullptr; }));
    EXPECT_EQ(focus(), bell) << "the focus is on " << nameOf(focus()).toStdString();

    // Help › Search Commands...: one Escape leaves the palette.
    bell->setFocus(Qt::TabFocusReason);
    QWidget *help = menu(QStringLiteral("Help"));
    ASSERT_TRUE(help);
    program.press(Qt::Key_H, Qt::AltModifier);
    ASSERT_TRUE(isOpen(help));
    for (int i = 0; i < 10 && program.litEntry() != "Search Commands..."; ++i) program.press(Qt::Key_Down);
    program.press(Qt::Key_Return);
    ASSERT_TRUE(program.waitFor([&] { return program.paletteField() != nullptr; }));
    ASSERT_TRUE(program.waitFor([&] { return focus() == program.paletteField(); }));
    program.press(Qt::Key_Escape);
    EXPECT_TRUE(program.waitFor([&] { return program.paletteField() == nullptr; }, 2000))
        << "one Escape leaves the palette";
    EXPECT_EQ(focus(), bell) << "the focus is on " << nameOf(focus()).toStdString();

    // Alt+T from the bell, Escape: back on the bell.
    ASSERT_NO_FATAL_FAILURE(fromBell());
    program.press(Qt::Key_Escape);
    EXPECT_FALSE(isOpen(thisNode));
    EXPECT_EQ(focus(), bell) << "the focus is on " << nameOf(focus()).toStdString();
}

} // namespace

namespace {

// The bell with nothing in its history opens a panel that only says so:
// Tab and Shift+Tab close it and go on from the bell to the next and the
// previous control, rather than staying stuck on the message.
TEST_F(KeyboardOnlyJourney, TabGoesOnFromAnEmptyNotificationPanel) {
    auto *bell = program.find(QStringLiteral("notificationBellButton"));
    ASSERT_TRUE(bell);
    bell->setFocus(Qt::TabFocusReason);
    program.press(Qt::Key_Tab);
    QWidget *after = focus();
    bell->setFocus(Qt::TabFocusReason);
    program.press(Qt::Key_Backtab);
    QWidget *before = focus();
    ASSERT_NE(after, bell);
    ASSERT_NE(before, bell);
    for (const auto &[key, expected] : {std::pair{Qt::Key_Tab, after}, std::pair{Qt::Key_Backtab, before}}) {
        bell->setFocus(Qt::TabFocusReason);
        program.press(Qt::Key_Return);
        ASSERT_TRUE(program.waitForText(QStringLiteral("No notifications")));
        program.press(key);
        EXPECT_TRUE(program.waitFor([&] { return !program.showsText(QStringLiteral("No notifications")); }))
            << "key " << key << " left the panel open";
        EXPECT_EQ(focus(), expected) << "key " << key << ": the focus is on " << nameOf(focus()).toStdString();
    }
}

} // namespace
