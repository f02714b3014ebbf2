// The command palette in a real dialog: its results per query, the keys, the
// label cut and the order of closing and running.
#include "tests/support/DrawnTexts.h"
#include "tests/support/ui/KitTestLook.h"
#include "ui/theme/VeskTheme.h"
#include "ui/widgets/dialogs/VeskDialogRoute.h"
#include "ui/widgets/palette/VeskCommandPalette.h"

#include <QAccessible>
#include <QHelpEvent>
#include <QLineEdit>
#include <QTest>
#include <QToolTip>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Each test opens the palette over a small fixed list of commands and records what was chosen. The
// actions and the extra search write into the members, so those must outlive the dialog.
class CommandPaletteTest : public ::testing::Test {
protected:
    void SetUp() override { window.reset(testWindow(900, 700)); }
    void TearDown() override {
        window.reset();
        // Deleting the window can leave deferred deletes queued; running them here keeps them out
        // of the next test.
        flushDeletes();
    }

    // Console and Settings are filed under Navigation, the rest under Your Wallet. Queries match
    // the category too, so the expected results depend on this split.
    QList<VeskCommandPaletteItem> items() {
        QList<VeskCommandPaletteItem> list;
        for (const QString &label : QStringList{"Backup Wallet", "Restore Wallet", "Console", "Settings"} + extraLabels)
            list.append({label, label == "Console" || label == "Settings" ? "Navigation" : "Your Wallet", std::nullopt,
                         [this, label] {
                             // Besides the label, the action notes how many dialogs are open while
                             // it runs, which is how the order of closing and running is observed.
                             chosen << label;
                             // The palette is gone when the action runs.
                             dialogsWhenRun = int(VeskDialogRoute::openIn(window.get()).size());
                         }});
        return list;
    }
    // Only the item's texts are lowered here, so the query has to arrive in lower case already.
    static bool contains(const VeskCommandPaletteItem &item, const QString &query) {
        return item.label.toLower().contains(query) || item.category.toLower().contains(query);
    }
    // Opens the palette and returns it, or null when no dialog appeared. The task is kept in a
    // member because the palette's coroutine must go on living after this function returns.
    VeskCommandPalette *open() {
        const auto extra = [this](const QString &query) {
            ++extraCalls;
            // Only the query "na" has an extra result. The call is counted before this test, so a
            // search that finds nothing is still seen.
            if (query != "na") return QList<VeskCommandPaletteItem>();
            return QList<VeskCommandPaletteItem>{{"\"" + query + "\" in a file", "settings_reset", "Line 12", [] {}}};
        };
        openTask =
            std::make_unique<QCoro::Task<void>>(VeskCommandPalette::open(window.get(), items(), contains, extra));
        // The dialog is looked for only after the pending events have run.
        QCoreApplication::processEvents();
        const auto dialogs = VeskDialogRoute::openIn(window.get());
        if (dialogs.isEmpty()) return nullptr;
        return dialogs.last()->findChild<VeskCommandPalette *>();
    }
    QStringList labels(const VeskCommandPalette &p) const {
        QStringList out;
        for (const auto &item : p.results()) out << item.label;
        return out;
    }
    // Typing goes through the real query field, one key per character, so the palette sees each
    // step of the query and not just the final text.
    void type(VeskCommandPalette *p, const QString &text) {
        QTest::keyClicks(p->queryField(), text);
        QCoreApplication::processEvents();
    }

    std::unique_ptr<QWidget> window;
    QStringList extraLabels;
    std::unique_ptr<QCoro::Task<void>> openTask;
    QStringList chosen;
    // -1 means that no action has run yet, which a count of 0 dialogs could not tell apart.
    int dialogsWhenRun = -1;
    int extraCalls = 0;
};

TEST_F(CommandPaletteTest, ResultsPerQuery) {
    VeskCommandPalette *p = open();
    ASSERT_TRUE(p);
    EXPECT_EQ(labels(*p), QStringList({"Backup Wallet", "Restore Wallet", "Console", "Settings"}));
    EXPECT_EQ(p->width(), 500);
    EXPECT_LE(p->height(), 450);
    EXPECT_TRUE(p->queryField()->hasFocus());
    EXPECT_EQ(p->queryField()->placeholderText(), "Search commands and code...");
    // Console and Settings contain an n. Backup Wallet and Restore Wallet have none, nor has their
    // category.
    type(p, "n");
    EXPECT_EQ(labels(*p), QStringList({"Console", "Settings"})) << "one character adds no extras";
    EXPECT_EQ(extraCalls, 0);
    // The query is now "na". No label contains it, but Navigation does, so the same two commands
    // stay.
    type(p, "a");
    EXPECT_EQ(labels(*p), QStringList({"Console", "Settings", "\"na\" in a file"}))
        << "the category matches too; two characters add the extras after the commands";
    EXPECT_EQ(p->results().last().subtitle, "Line 12");
    // The query grows to "nazz", which matches neither a command nor the one extra result.
    type(p, "zz");
    EXPECT_TRUE(p->results().isEmpty());
    EXPECT_TRUE(p->showsNoResults());
    QTest::keyClick(p->queryField(), Qt::Key_Down);
    QTest::keyClick(p->queryField(), Qt::Key_Return);
    EXPECT_TRUE(chosen.isEmpty()) << "nothing to move to or run";
    // Enter on an empty list must not close the palette either.
    EXPECT_EQ(VeskDialogRoute::openIn(window.get()).size(), 1);
}

TEST_F(CommandPaletteTest, ArrowsWrapTypingReturnsToTheFirstRowAndEnterClosesBeforeRunning) {
    VeskCommandPalette *p = open();
    ASSERT_TRUE(p);
    QTest::keyClick(p->queryField(), Qt::Key_Up);
    EXPECT_EQ(p->selectedIndex(), 3) << "Up on the first row selects the last";
    QTest::keyClick(p->queryField(), Qt::Key_Down);
    EXPECT_EQ(p->selectedIndex(), 0) << "Down on the last selects the first";
    QTest::keyClick(p->queryField(), Qt::Key_Down);
    EXPECT_EQ(p->selectedIndex(), 1);
    // All four items match "o", some only through their category. The list is unchanged, so the
    // selection going from 1 to 0 is due to the typing alone, and one Down then reaches Restore
    // Wallet.
    type(p, "o");
    EXPECT_EQ(p->selectedIndex(), 0);
    QTest::keyClick(p->queryField(), Qt::Key_Down);
    QTest::keyClick(p->queryField(), Qt::Key_Return);
    // The action runs after the key has been handled, once the dialog has closed, so the events
    // must be processed before checking.
    QCoreApplication::processEvents();
    EXPECT_EQ(chosen, QStringList{"Restore Wallet"});
    EXPECT_EQ(dialogsWhenRun, 0) << "the palette closed before the action ran";
}

TEST_F(CommandPaletteTest, HoverSelectsWithoutSearchingAndAClickRuns) {
    VeskCommandPalette *p = open();
    ASSERT_TRUE(p);
    type(p, "n");
    // The counts are taken after typing, so any rise later on can only come from the pointer.
    const int searches = p->searches();
    const int extras = extraCalls;
    PaletteResultList *list = p->resultList();
    // Row rectangles are in the list's coordinates, while the mouse events go to the window.
    const QPoint row1 = list->mapTo(window.get(), list->rowRect(1).center());
    QTest::mouseMove(window->windowHandle(), row1);
    QCoreApplication::processEvents();
    EXPECT_EQ(p->selectedIndex(), 1);
    EXPECT_EQ(p->searches(), searches);
    EXPECT_EQ(extraCalls, extras);
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, row1);
    QCoreApplication::processEvents();
    // For the query "n" row 1 is Settings.
    EXPECT_EQ(chosen, QStringList{"Settings"});
}

TEST_F(CommandPaletteTest, AClickOutsideClosesWithoutRunning) {
    ASSERT_TRUE(open());
    // The palette is 500 px wide in the middle of a 900 px window, so this corner lies well
    // outside it.
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, QPoint(5, 5));
    QCoreApplication::processEvents();
    EXPECT_TRUE(VeskDialogRoute::openIn(window.get()).isEmpty());
    EXPECT_TRUE(chosen.isEmpty());
}

// Narrowed to no result, the box stays where it opened, in the window's
// middle, in every look at 100 % and 200 %: the dialog keeps the palette's
// own width instead of the narrower width of the "No matching results" line.
TEST_F(CommandPaletteTest, WithNoResultTheBoxStaysInTheMiddleWhereItOpened) {
    window.reset(testWindow(1200, 600));
    inEveryLookAtBothSizes([&](const std::string &where) {
        // An ASSERT inside this lambda ends only the current look's run, so the message has to say
        // which look it was.
        VeskCommandPalette *p = open();
        ASSERT_TRUE(p) << where;
        // Measured anew at each call and in window coordinates, so a shift of the surrounding
        // dialog shows up as well as one inside it.
        const auto box = [&] { return QRect(p->mapTo(window.get(), QPoint(0, 0)), p->size()); };
        const QRect opened = box();
        EXPECT_EQ(opened.center().x(), window->rect().center().x()) << where;
        type(p, "zzqqxx");
        ASSERT_TRUE(p->showsNoResults()) << where;
        EXPECT_EQ(box().left(), opened.left()) << where;
        EXPECT_EQ(box().top(), opened.top()) << where;
        EXPECT_EQ(box().width(), opened.width()) << where;
        EXPECT_TRUE(p->parentWidget()->rect().contains(p->geometry()))
            << where << ": the palette whole in the dialog's box";
        // Each look opens a palette of its own. The old dialog is closed first, then its task is
        // dropped, and the deferred deletes run last so that nothing of it remains.
        VeskDialogRoute::openIn(window.get()).last()->close();
        openTask.reset();
        flushDeletes();
    });
}

// At the largest text size a label wider than its row is cut with an
// ellipsis; the row's tooltip and its accessible name give it whole. A label
// that fits has no tooltip.
TEST_F(CommandPaletteTest, ALabelCutToItsRowIsWholeInItsTooltipAndAccessibleName) {
    const QString longLabel = QStringLiteral("Open Logs in File Manager and Follow Them");
    extraLabels = {longLabel};
    struct Case {
        qreal scale;
        QString label;
        bool cut;
    };
    // The long label at normal size and the short one at double size both fit. Only length and
    // scale together force a cut, so neither alone may trigger the tooltip.
    const Case cases[] = {
        {1.0, QStringLiteral("Backup Wallet"), false},
        {1.0, longLabel, false},
        {2.0, QStringLiteral("Backup Wallet"), false},
        {2.0, longLabel, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << qPrintable(c.label) << " at " << c.scale);
        // Set before opening, so that the palette is laid out at this size from the start.
        VeskTheme::application().setTextScale(c.scale);
        VeskCommandPalette *p = open();
        ASSERT_TRUE(p);
        const int row = int(labels(*p).indexOf(c.label));
        // indexOf gives -1 for a label that is not listed, and the row is used as an index below.
        ASSERT_GE(row, 0) << qPrintable(labels(*p).join(u','));
        PaletteResultList *list = p->resultList();
        QString drawn;
        // A row may draw several texts; the first one found inside it is taken as the label and
        // the others are passed over.
        for (const DrawnTexts::Text &t : DrawnTexts::of(list))
            if (drawn.isEmpty() && list->rowRect(row).contains(t.at.toPoint())) drawn = t.text;
        EXPECT_EQ(drawn.endsWith(QChar(0x2026)), c.cut) << qPrintable(drawn);

        const QPoint at = list->rowRect(row).center();
        // The help event is sent straight to the list, so the test need not wait for Qt's own
        // tooltip delay.
        QHelpEvent help(QEvent::ToolTip, at, list->mapToGlobal(at));
        QCoreApplication::sendEvent(list, &help);
        // The text counts only while the tooltip is visible; otherwise an empty string stands for
        // no tooltip, so both cases need just one comparison.
        EXPECT_EQ(QToolTip::isVisible() ? QToolTip::text().toStdString() : std::string(),
                  c.cut ? c.label.toStdString() : std::string());
        QAccessibleInterface *rows = QAccessible::queryAccessibleInterface(list);
        ASSERT_TRUE(rows && rows->child(row));
        EXPECT_EQ(rows->child(row)->text(QAccessible::Name).toStdString(), c.label.toStdString());
        // Qt has one tooltip for the whole application, so a shown one would otherwise still be
        // visible in the next case.
        QToolTip::hideText();
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, QPoint(5, 5));
        QCoreApplication::processEvents();
        ASSERT_TRUE(VeskDialogRoute::openIn(window.get()).isEmpty());
    }
    // The text scale belongs to the application and not to the fixture, so it is put back for the
    // tests that follow.
    VeskTheme::application().setTextScale(1.0);
}

TEST(CommandPaletteLabelTest, LongLabelsAreCutAt60CharactersNeverInsideOne) {
    const QString sixty(60, QLatin1Char('a'));
    EXPECT_EQ(VeskCommandPalette::shownLabel(sixty), sixty);
    // 60 characters stay whole. The 61st is replaced by three dots, so the shown label is 63 long.
    EXPECT_EQ(VeskCommandPalette::shownLabel(sixty + "b"), sixty + "...");
    // 61 characters that each take two UTF-16 units.
    QString emoji;
    for (int i = 0; i < 61; ++i) emoji += QString::fromUtf8("\xF0\x9F\x98\x80");
    const QString cut = VeskCommandPalette::shownLabel(emoji);
    // 61 characters make 122 units, and the first 60 of them are 120. A cut at 60 units would keep
    // only 30 characters.
    EXPECT_EQ(cut, emoji.left(120) + "...");
    // The limit counts characters: 120 units are 60 characters here, so nothing is cut.
    EXPECT_EQ(VeskCommandPalette::shownLabel(emoji.left(120)), emoji.left(120));
}

} // namespace
