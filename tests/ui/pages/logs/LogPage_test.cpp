// The log page over temporary files and a process-log store, with the fake
// clock as the only time: advancing it by a tick period runs the tail.
#include "core/config/KnownBinaries.h"
#include "core/providers/logs/LogProvider.h"
#include "core/utils/Environment.h"
#include "core/utils/ServiceLocator.h"
#include "tests/support/DrawnTexts.h"
#include "tests/support/FakeBinaryList.h"
#include "tests/support/FakeClock.h"
#include "tests/support/Polling.h"
#include "tests/support/ui/KitKeyboard.h"
#include "tests/support/ui/KitTestLook.h"
#include "tests/support/ui/PageShots.h"
#include "ui/pages/logs/FileLogsTab.h"
#include "ui/pages/logs/LogPage.h"
#include "ui/pages/logs/LogRowDelegate.h"
#include "ui/pages/logs/ProcessLogsTab.h"
#include "ui/widgets/containers/InlineTabBar.h"
#include "ui/widgets/containers/VeskDateFormat.h"
#include "ui/widgets/core/VeskFocusRing.h"
#include "ui/widgets/core/VeskTextView.h"

#include <QFile>
#include <QListView>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

using namespace orchestrator::v1;

namespace {

// Both ends are included and each line ends in a newline: numbered(3001, 3010) gives ten complete
// lines. With from above to the result is empty.
QByteArray numbered(int from, int to) {
    QByteArray out;
    for (int i = from; i <= to; ++i) out += "line " + QByteArray::number(i) + "\n";
    return out;
}

class LogPageTest : public ::testing::Test {
protected:
    // The provider is registered before any page is opened. The fixture keeps the same object in
    // logs, so what add() stores is what the locator hands out.
    void SetUp() override {
        locator().reset();
        Environment::overrideInTest(false);
        logs = std::make_shared<LogProvider>();
        locator().registerSingleton<LogProvider>(logs);
        FakeBinaryList::registerNew({std::make_shared<BitcoinCore>(), std::make_shared<Ridovuvi>()});
        window = keyboardWindow(800, 600);
    }
    // The window goes first, so its pages are destroyed while the locator still holds its
    // services.
    void TearDown() override {
        window.reset();
        locator().reset();
        Environment::overrideInTest(std::nullopt);
    }
    // Appends by default; empty bytes with Truncate leave an empty file. The file closes when the
    // helper returns, so the bytes are there for the next tick. A failed open ends this helper but
    // not the test that called it.
    void write(const QByteArray &bytes, QIODevice::OpenMode mode = QIODevice::Append) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | mode));
        f.write(bytes);
    }
    // The window's layout is made on the first call and used again later, so a second page joins
    // the first one unless that was deleted. The window owns the page.
    LogPage *open(std::function<void()> onBack = {}) {
        auto *page = new LogPage(path, QStringLiteral("Ridovuvi Logs"), std::nullopt, std::move(onBack));
        QLayout *layout = window->layout() ? window->layout() : new QVBoxLayout(window.get());
        layout->addWidget(page);
        QCoreApplication::processEvents();
        return page;
    }
    // Runs the tail's timer and lets the view lay out.
    void tick(int ms = FileLogsTab::kTailMs) {
        // Advancing the clock fires the timer; the second pass over the events gives a turn to
        // work that the first one queued, such as a layout after new rows.
        clock.advance(ms);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
    // Reads every row of the model, whether or not it is scrolled into view.
    static QStringList shown(QListView *list) {
        QStringList out;
        for (int i = 0; i < list->model()->rowCount(); ++i) out.append(list->model()->index(i, 0).data().toString());
        return out;
    }
    // Uses the tab's own slack, so a list a little short of its maximum still counts as being at
    // the end. A list too short to scroll counts too, as value and maximum are both 0.
    static bool atEnd(QListView *list) {
        return list->verticalScrollBar()->maximum() - list->verticalScrollBar()->value() <= FileLogsTab::kFollowSlack;
    }
    // Stores the line in the provider and leaves the page alone: tests tick by kPollMs before they
    // look for it in the list. The order in the list comes from ms, not from the order of the
    // calls.
    void add(BinaryType binary, qint64 ms, const QString &message, bool isStderr = false) {
        FullProcessLogEntry e;
        e.timestampMs = ms;
        e.message = message;
        e.binary = binary;
        e.isStderr = isStderr;
        logs->addLog(e);
    }

    // Declared first, so it is built before the other members and destroyed after them: every page
    // lives wholly under the fake time.
    FakeClock clock;
    QTemporaryDir dir;
    // Built from dir, so it must stay declared after it. No file exists at this path until a test
    // calls write().
    QString path = dir.path() + QStringLiteral("/debug.log");
    std::shared_ptr<LogProvider> logs;
    std::unique_ptr<QWidget> window;
};

TEST_F(LogPageTest, ShowsTheLastThousandLinesFollowsNewOnesAndLeavesAReaderWhereHeIs) {
    write(numbered(1, 3000));
    LogPage *page = open();
    QListView *list = page->fileTab()->list();
    ASSERT_EQ(list->model()->rowCount(), 1000);
    // Of 3000 lines the last 1000 are kept, so the first one shown is 3000 - 1000 + 1 = 2001.
    EXPECT_EQ(shown(list).first(), QStringLiteral("line 2001"));
    tick(1500);
    EXPECT_TRUE(atEnd(list));

    // Ten lines come in and ten leave at the top, so the count stays at 1000 while the last text
    // changes.
    write(numbered(3001, 3010));
    tick();
    EXPECT_EQ(shown(list).last(), QStringLiteral("line 3010"));
    EXPECT_EQ(list->model()->rowCount(), 1000);
    tick();
    EXPECT_TRUE(atEnd(list));

    // The step up has to be larger than kFollowSlack, or the tab would still count as following
    // and would jump to the end with the next lines.
    list->verticalScrollBar()->setValue(list->verticalScrollBar()->value() - 300);
    const QString topLine = list->indexAt(QPoint(1, 1)).data().toString();
    EXPECT_FALSE(page->fileTab()->following());
    // Ten rows leave above the reader here. With the scroll value left as it was, the view would
    // show a line ten further on, so the value has to move with the removed rows for topLine to
    // stay at the top.
    write(numbered(3011, 3020));
    tick();
    tick();
    EXPECT_EQ(shown(list).last(), QStringLiteral("line 3020"));
    EXPECT_EQ(list->indexAt(QPoint(1, 1)).data().toString(), topLine);
}

TEST_F(LogPageTest, TruncationClearsAndLaterLinesComeFromTheStart) {
    write(numbered(1, 5));
    LogPage *page = open();
    QListView *list = page->fileTab()->list();
    ASSERT_EQ(list->model()->rowCount(), 5);
    write(QByteArray(), QIODevice::Truncate);
    tick();
    EXPECT_EQ(list->model()->rowCount(), 0);
    // Longer than the 35 bytes the file held before, on purpose: five lines of 7 bytes against 47
    // here. A tail that went on from its old position would start in the middle of this line.
    write("2024-01-02T03:04:05Z UpdateTip: \x1b[1;31mred\x1b[0m\n");
    tick();
    ASSERT_EQ(list->model()->rowCount(), 1);
    // The leading time moves to TimeRole, the blank after it stays in the text, and so do the
    // colour escapes, which are left for the drawing.
    EXPECT_EQ(shown(list), QStringList{QStringLiteral(" UpdateTip: \x1b[1;31mred\x1b[0m")});
    EXPECT_FALSE(list->model()->index(0, 0).data(LogRowDelegate::TimeRole).toString().isEmpty());
}

TEST_F(LogPageTest, AMissingFileSaysSoAndTheBackControlIsThereOnlyWhenPushed) {
    LogPage *page = open();
    EXPECT_TRUE(page->fileTab()->missing()->isVisible());
    EXPECT_EQ(page->fileTab()->missing()->text(), QStringLiteral("Log file not found."));
    EXPECT_FALSE(page->hasBackControl());
    // Deleted before the next open(), which would otherwise put a second page beside this one in
    // the same layout.
    delete page;
    bool back = false;
    EXPECT_TRUE(open([&] { back = true; })->hasBackControl());
}

TEST_F(LogPageTest, ProcessOutputInterleavesDaemonsMarksErrorsAndKeepsComingPastTheCap) {
    LogPage *page = open();
    page->tabs()->setIndex(1);
    // Each tab exists while it is chosen: after the switch fileTab() is null, so pointers taken
    // from the other tab must not be kept across setIndex().
    ProcessLogsTab *tab = page->processTab();
    ASSERT_TRUE(tab);
    EXPECT_EQ(page->fileTab(), nullptr) << "the other tab is closed";
    QCoreApplication::processEvents();
    EXPECT_TRUE(tab->empty()->isVisible());

    // The leading time is cut from process output together with its blank, unlike in the file tab.
    // The three times, 1000, 1500 and 2000, put the second daemon's line between the two of the
    // first.
    add(BINARY_TYPE_BITCOIND, 1000, QStringLiteral("2024-01-02T03:04:05Z bitcoin one"));
    add(BINARY_TYPE_RIDOVUVI, 1500, QStringLiteral("node one"), true);
    add(BINARY_TYPE_BITCOIND, 2000, QStringLiteral("bitcoin two"));
    tick(ProcessLogsTab::kPollMs);
    EXPECT_EQ(shown(tab->list()), (QStringList{"bitcoin one", "node one", "bitcoin two"}));
    EXPECT_TRUE(tab->list()->model()->index(1, 0).data(LogRowDelegate::StderrRole).toBool());

    // A long ASCII line's height is counted, an accented one's measured: the
    // same number of wrapped lines either way.
    add(BINARY_TYPE_BITCOIND, 2500, QString(700, QLatin1Char('x')));
    add(BINARY_TYPE_BITCOIND, 2600, QString(700, QChar(0x00E9)));
    tick(ProcessLogsTab::kPollMs);
    // Rows 3 and 4 are the two long lines just added, after the three short ones; row 2 serves as
    // the height of a line that does not wrap.
    const QModelIndex counted = tab->list()->model()->index(3, 0), measured = tab->list()->model()->index(4, 0);
    const QStyleOptionViewItem option;
    const int rowHeight = tab->list()->itemDelegate()->sizeHint(option, tab->list()->model()->index(2, 0)).height();
    const int countedHeight = tab->list()->itemDelegate()->sizeHint(option, counted).height();
    EXPECT_GT(countedHeight, 3 * rowHeight) << "it wraps";
    // One pixel of difference is allowed for rounding; another wrapped line would add far more.
    EXPECT_NEAR(countedHeight, tab->list()->itemDelegate()->sizeHint(option, measured).height(), 1);

    // Thirty lines of 524288 characters, over 15 million in all, are meant to fill the daemon's
    // buffer.
    const QString big(512 * 1024, QLatin1Char('x'));
    for (int i = 0; i < 30; ++i) add(BINARY_TYPE_RIDOVUVI, 3000 + i, big);
    tick(ProcessLogsTab::kPollMs);
    const int kept = tab->list()->model()->rowCount();
    // The buffer is full: one old line leaves for each new one, the count stands still.
    add(BINARY_TYPE_RIDOVUVI, 9000, big + QStringLiteral("still arriving"));
    tick(ProcessLogsTab::kPollMs);
    EXPECT_EQ(tab->list()->model()->rowCount(), kept);
    // With the row count standing still, the last text is what shows the arrival. A poll that
    // looked for a changed count would miss this line.
    EXPECT_TRUE(shown(tab->list()).last().endsWith(QStringLiteral("still arriving")));
}

TEST_F(LogPageTest, ProcessOutputOfEveryDaemonOpensAtTheNewestFollowsItAndLeavesAReaderWhereHeIs) {
    // More rows than the list lays out in one batch, from two daemons.
    qint64 ms = 1000;
    // Captures ms by reference, so each call goes on where the last one stopped and its lines are
    // the newest. Even lines go to one daemon and odd ones to the other, 10 ms apart, which makes
    // the two outputs alternate in the list.
    const auto addLines = [&](int count, int length = 120) {
        for (int i = 0; i < count; ++i, ms += 10)
            add(i % 2 ? BINARY_TYPE_RIDOVUVI : BINARY_TYPE_BITCOIND, ms,
                QStringLiteral("line %1 ").arg(ms) + QString(length, QLatin1Char('x')));
    };
    addLines(3000);
    LogPage *page = open();
    page->tabs()->setIndex(1);
    ProcessLogsTab *tab = page->processTab();
    ASSERT_TRUE(tab);
    QListView *list = tab->list();
    // Looks at where the last row really lies and not at the scroll bar, whose maximum can be out
    // of date while rows are still being laid out. A partly visible row is enough.
    const auto lastShown = [list] {
        const QModelIndex last = list->model()->index(list->model()->rowCount() - 1, 0);
        return list->viewport()->rect().intersects(list->visualRect(last));
    };
    // The list lays its rows out in batches, a turn of the loop each: let it finish.
    const auto laidOut = [] { runQueuedEvents(); };
    tick(ProcessLogsTab::kPollMs);
    laidOut();
    ASSERT_EQ(list->model()->rowCount(), 3000);
    EXPECT_TRUE(lastShown()) << "opens at the newest line";
    EXPECT_TRUE(atEnd(list));

    for (int round = 0; round < 3; ++round) {
        addLines(20);
        tick(ProcessLogsTab::kPollMs);
        laidOut();
        EXPECT_TRUE(lastShown()) << "follows, round " << round;
    }

    // Full buffers drop their oldest lines as new ones come: still at the end.
    addLines(1500, 8000);
    tick(ProcessLogsTab::kPollMs);
    laidOut();
    const int kept = list->model()->rowCount();
    // 3000 lines at first, three rounds of 20 and then 1500 make 4560 added in all; a smaller
    // count proves that old ones have left.
    ASSERT_LT(kept, 4560) << "the buffers dropped lines";
    EXPECT_TRUE(lastShown());
    addLines(40, 8000);
    tick(ProcessLogsTab::kPollMs);
    laidOut();
    EXPECT_TRUE(lastShown()) << "follows while old lines leave";

    // A reader who scrolled up keeps his line, also while old lines leave.
    list->verticalScrollBar()->setValue(list->verticalScrollBar()->value() - 3000);
    laidOut();
    // Twenty characters are enough to tell the lines apart, as each starts with its own ms value,
    // and they keep a failure readable with lines of 8000 characters.
    const auto topLine = [list] { return list->indexAt(QPoint(1, 1)).data().toString().left(20).toStdString(); };
    const std::string read = topLine();
    // The line being read lies near the end, so it is still in the buffers after the 120 lines of
    // these rounds have pushed out older ones.
    for (int round = 0; round < 3; ++round) {
        addLines(40, 8000);
        tick(ProcessLogsTab::kPollMs);
        laidOut();
        EXPECT_EQ(topLine(), read) << "round " << round;
    }
}

} // namespace

namespace {
TEST_F(LogPageTest, BothTabsInTwoLooks) {
    write("2024-01-02T03:04:05Z UpdateTip: new best=000000abc height=100\n"
          "plain line with \x1b[1;31mred bold\x1b[0m and \x1b[32mgreen\x1b[0m text\n"
          "2024-01-02T03:04:06Z Saw new header hash=00000def height=101\n");
    add(BINARY_TYPE_BITCOIND, 1'700'000'000'000, QStringLiteral("2024-01-02T03:04:05Z bitcoind started"));
    add(BINARY_TYPE_RIDOVUVI, 1'700'000'001'000, QStringLiteral("node: failed to reach peer"), true);
    // The marker becomes a row of its own, which is why the process tab is expected to hold three
    // rows after two calls of add().
    logs->addStartupMarker(BINARY_TYPE_RIDOVUVI, QStringLiteral("ridovuvi"));
    const std::pair<VeskThemeStyle, const char *> looks[] = {{VeskThemeStyle::dorvaneV2, "dorvaneV2"},
                                                             {VeskThemeStyle::yssel, "yssel"}};
    for (const auto &[style, lookName] : looks) {
        // The look is set before the window is made, so the page is built in it, and it outlives
        // that window at the end of each round.
        KitTestLook look(style);
        auto shotWindow = keyboardWindow(800, 600);
        auto *page = new LogPage(path, QStringLiteral("Ridovuvi Logs"), std::nullopt);
        (new QVBoxLayout(shotWindow.get()))->addWidget(page);
        QCoreApplication::processEvents();
        tick(1500);
        savePageShot(shotWindow.get(), QStringLiteral("logs-file-%1").arg(QLatin1String(lookName)));
        page->tabs()->setIndex(1);
        tick(ProcessLogsTab::kPollMs);
        savePageShot(shotWindow.get(), QStringLiteral("logs-process-%1").arg(QLatin1String(lookName)));
        // The one check here besides the pictures: it shows that the process shot was taken with
        // its rows loaded.
        EXPECT_EQ(page->processTab()->list()->model()->rowCount(), 3);
    }
}
// The time column holds the whole time at every text size and in both fonts,
// with room before the line's text: a time of another year is the longest the
// column shows.
TEST_F(LogPageTest, TheTimeStandsWholeBeforeTheTextAtEveryTextSize) {
    // Stands before the loops because they change the font, look and text scale of the one
    // application theme, which outlives this test.
    KitLookAndScaleKept kept;
    // The file line and the process entry carry the same moment, once as text and once as
    // milliseconds, so one expected string serves both tabs.
    const QDateTime when(QDate(2000, 12, 28), QTime(23, 58, 7), Qt::UTC);
    write("2000-12-28T23:58:07Z connected block 240\n");
    add(BINARY_TYPE_BITCOIND, when.toMSecsSinceEpoch(), QStringLiteral("connected block 240"));
    const QString time = formatDate(when);
    for (const VeskFontValues font : {VeskFontValues::inter, VeskFontValues::ibmMono}) {
        VeskTheme::application().setData(
            VeskThemeData::lightTheme(veskArgb(0xFFF7931E), font, VeskThemeStyle::dorvaneV2));
        for (const qreal scale : {1.0, 1.5, 2.0}) {
            VeskTheme::application().setTextScale(scale);
            for (const int tabIndex : {0, 1}) {
                SCOPED_TRACE(
                    QStringLiteral("%1 at %2, tab %3").arg(toName(font)).arg(scale).arg(tabIndex).toStdString());
                // A new window and page for each of the 12 combinations (two fonts, three scales,
                // two tabs), so no layout made at another size is carried over.
                auto shotWindow = keyboardWindow(800, 600);
                auto *page = new LogPage(path, QStringLiteral("Ridovuvi Logs"), std::nullopt);
                (new QVBoxLayout(shotWindow.get()))->addWidget(page);
                page->tabs()->setIndex(tabIndex);
                QCoreApplication::processEvents();
                tick(1500);
                QListView *list =
                    tabIndex ? static_cast<QListView *>(page->processTab()->list()) : page->fileTab()->list();
                ASSERT_EQ(list->model()->rowCount(), 1);
                // The time's pieces and the text, as the row draws them.
                QString drawnTime;
                // -1 stands for a text not found yet and fails the check after the loop. timeEnd
                // grows to the right edge of the furthest piece of the time.
                qreal timeEnd = 0, textStart = -1;
                for (const DrawnTexts::Text &t : DrawnTexts::of(list->viewport())) {
                    // The file's text keeps the blank after the time; the gap counts from the first letter.
                    const qsizetype letter = t.text.indexOf(QStringLiteral("connected"));
                    if (letter >= 0) {
                        // Adds the width of what precedes the word: one blank in the file tab,
                        // where letter is 1, and nothing in the process tab, where it is 0.
                        textStart = t.at.x() + QFontMetricsF(t.font).horizontalAdvance(t.text.left(letter));
                        continue;
                    }
                    drawnTime += t.text;
                    timeEnd = qMax(timeEnd, t.at.x() + QFontMetricsF(t.font).horizontalAdvance(t.text));
                }
                // The time may be drawn in several pieces, so they are joined in drawing order;
                // simplified() evens out runs of blanks and both ends, and any cut character still
                // shows as a difference.
                EXPECT_EQ(drawnTime.simplified().toStdString(), time.simplified().toStdString());
                ASSERT_GE(textStart, 0) << "the text is drawn";
                EXPECT_GE(textStart - timeEnd, 8)
                    << "the time ends at " << timeEnd << ", the text starts at " << textStart;
            }
        }
    }
}

// A process line too long for its row wraps between words: a number or a word
// that fits on a line is never cut in two (one longer than a line breaks where
// it must), and every line of the row is drawn inside the row. Plain ASCII is
// counted, other text laid out: both wrap alike.
TEST_F(LogPageTest, AProcessLineWrapsBetweenWordsAndStaysInsideItsRow) {
    KitLookAndScaleKept kept;
    // The run of 90 letters is the one word here above 40 characters, the limit below for words
    // that may be broken.
    const QString words =
        QStringLiteral("UpdateTip: new best=00000000000000000000abc height=1189 version=0x20000000 "
                       "log2_work=88.123456 tx=1234567 date=2026-12-17T08:52:01Z progress=1.000000 ") +
        QString(90, QLatin1Char('w')) + QStringLiteral(" cache=0.3MiB(1txo)");
    // Each text from its own daemon, whose output the page shows alone.
    const struct {
        const char *name;
        BinaryType daemon;
        QString message;
    } texts[] = {{"ascii", BINARY_TYPE_BITCOIND, words},
                 {"accented", BINARY_TYPE_RIDOVUVI, QStringLiteral("caf\u00e9 ") + words}};
    for (const auto &text : texts) {
        // Added once per text, outside the loops over scale and width, so every page finds exactly
        // one row.
        add(text.daemon, 1000, text.message);
        for (const qreal scale : {1.0, 1.5}) {
            VeskTheme::application().setTextScale(scale);
            // Several widths make the breaks fall at different words; a single one could happen to
            // break well.
            for (const int width : {700, 833, 960, 1111}) {
                SCOPED_TRACE(std::string(text.name) + " at " + std::to_string(scale) + ", " + std::to_string(width) +
                             " px");
                auto shotWindow = keyboardWindow(width, 700);
                auto *page = new LogPage(path, QStringLiteral("Logs"), text.daemon);
                (new QVBoxLayout(shotWindow.get()))->addWidget(page);
                page->tabs()->setIndex(1);
                QCoreApplication::processEvents();
                tick(ProcessLogsTab::kPollMs);
                runQueuedEvents();
                QListView *list = page->processTab()->list();
                // In the second round the provider holds both texts, so a count of 1 also shows
                // that the page keeps to its own daemon.
                ASSERT_EQ(list->model()->rowCount(), 1);
                const QRect row = list->visualRect(list->model()->index(0, 0));
                // A row reaching out of view might not have all its lines drawn, and the
                // comparison of characters below would then fail for the wrong reason.
                ASSERT_LE(row.bottom(), list->viewport()->height()) << "the whole row is in view";
                QStringList lines;
                for (const DrawnTexts::Text &t : DrawnTexts::of(list->viewport())) {
                    // Text is told apart by where it is drawn: what starts left of the time
                    // column's width belongs to the time, the rest to the message.
                    if (t.at.x() < LogRowDelegate::kTimeColumn) continue; // the time
                    lines << t.text;
                    // The position is the baseline, so the descent is added to reach the lowest
                    // part of the letters. QRect::bottom() is the last pixel inside the row, hence
                    // the + 1 for its lower edge.
                    EXPECT_LE(t.at.y() + QFontMetricsF(t.font).descent(), row.bottom() + 1)
                        << "\"" << t.text.toStdString() << "\" is drawn below its row";
                }
                ASSERT_GT(lines.size(), 1) << "the line wraps";
                // A blank at a break may or may not be drawn, so blanks are taken out of both
                // sides. What remains shows any character lost or drawn twice.
                EXPECT_EQ(lines.join(QString()).remove(QLatin1Char(' ')).toStdString(),
                          QString(text.message).remove(QLatin1Char(' ')).toStdString())
                    << "every character once";
                for (const QString &word : text.message.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
                    if (word.size() > 40) continue; // longer than a line
                    // A cut word is found on no line: height=1189 split into height= and 1189
                    // would match neither piece.
                    const bool whole = std::any_of(lines.begin(), lines.end(), [&](const QString &line) {
                        return line.split(QLatin1Char(' ')).contains(word);
                    });
                    EXPECT_TRUE(whole) << "\"" << word.toStdString()
                                       << "\" is cut: " << lines.join(QStringLiteral(" | ")).toStdString();
                }
            }
        }
    }
}

// The process rows keep their measured heights between layouts; lines that
// arrive older than shown ones, lines dropped at the cap and a new width must
// leave every row with the height a fresh measurement gives it.
TEST_F(LogPageTest, KeptRowHeightsFollowInsertsInTheMiddleRemovalsAndTheWidth) {
    LogPage *page = open();
    page->tabs()->setIndex(1);
    ProcessLogsTab *tab = page->processTab();
    ASSERT_TRUE(tab);
    // The new delegate has no heights kept from earlier layouts, so it measures each row anew for
    // the same list. The first wrong row ends the lambda, and when names the step it belongs to.
    const auto expectFresh = [&](const char *when) {
        QListView *list = tab->list();
        LogRowDelegate fresh(LogRowDelegate::Kind::process, list);
        const QStyleOptionViewItem option;
        for (int row = 0; row < list->model()->rowCount(); ++row) {
            const QModelIndex index = list->model()->index(row, 0);
            ASSERT_EQ(list->itemDelegate()->sizeHint(option, index).height(), fresh.sizeHint(option, index).height())
                << when << ", row " << row;
        }
    };
    // Every third line is long, 7 of the 20, so a height that ends up at a neighbouring row is
    // noticed.
    for (int i = 0; i < 20; ++i)
        add(BINARY_TYPE_BITCOIND, 1000 + 100 * i, i % 3 ? QStringLiteral("short") : QString(300 + i, QLatin1Char('x')));
    tick(ProcessLogsTab::kPollMs);
    expectFresh("first poll");
    // Older than most: the rows after it move down.
    add(BINARY_TYPE_RIDOVUVI, 1050, QString(900, QLatin1Char('y')));
    // 1750 falls between the lines at 1700 and 1800, and the 1050 before it between 1000 and 1100.
    // They become rows 9 and 1, so kept heights have to shift by one row in one stretch and by two
    // in the next.
    add(BINARY_TYPE_RIDOVUVI, 1750, QStringLiteral("tiny"));
    tick(ProcessLogsTab::kPollMs);
    expectFresh("after lines in the middle");
    // A narrower list wraps the long lines more often, so every height kept for the old width is
    // out of date.
    window->resize(500, 600);
    QCoreApplication::processEvents();
    expectFresh("narrower");
    const QString big(512 * 1024, QLatin1Char('z'));
    // The new lines push old ones out at the top, which moves the remaining rows to lower numbers;
    // their heights must move along.
    for (int i = 0; i < 30; ++i) add(BINARY_TYPE_RIDOVUVI, 9000 + i, big);
    tick(ProcessLogsTab::kPollMs);
    expectFresh("past the cap");
}

} // namespace

namespace {
// The process list places its rows itself: after every kind of change each
// row must stand right under the one before it, as high as a fresh
// measurement makes it, and the range must end with the last row.
TEST_F(LogPageTest, ProcessRowsStandOneUnderTheOtherAfterEveryKindOfChange) {
    LogPage *page = open();
    page->tabs()->setIndex(1);
    ProcessLogsTab *tab = page->processTab();
    ASSERT_TRUE(tab);
    QListView *list = tab->list();
    const auto settle = [] { runQueuedEvents(); };
    // Lets the layout finish, then walks the rows from the top and adds up fresh heights, so that
    // a gap, an overlap or a stale height shows at the first row it touches.
    const auto expectStacked = [&](const char *when) {
        settle();
        LogRowDelegate fresh(LogRowDelegate::Kind::process, list);
        const QStyleOptionViewItem option;
        // visualRect() counts from the top of the viewport, so with the list scrolled down by 200
        // the first row is expected at -200.
        int top = -list->verticalScrollBar()->value();
        for (int row = 0; row < list->model()->rowCount(); ++row) {
            const QModelIndex index = list->model()->index(row, 0);
            const QRect at = list->visualRect(index);
            const int height = fresh.sizeHint(option, index).height();
            ASSERT_EQ(at, QRect(0, top, list->viewport()->width(), height)) << when << ", row " << row;
            top += height;
        }
        // After the loop, top plus the scroll value is the height of all rows. Rows of 900 in a
        // viewport of 600 give a maximum of 300; rows that fit give 0.
        EXPECT_EQ(list->verticalScrollBar()->maximum(),
                  qMax(0, top + list->verticalScrollBar()->value() - list->viewport()->height()))
            << when;
    };
    qint64 ms = 1000;
    // The lengths run from 20 to 419 characters and no two of the 400 are equal, as 37 and 400
    // share no factor. Neighbouring rows thus often differ in height.
    for (int i = 0; i < 400; ++i, ms += 10)
        add(i % 2 ? BINARY_TYPE_RIDOVUVI : BINARY_TYPE_BITCOIND, ms, QString(20 + (i * 37) % 400, QLatin1Char('x')));
    tick(ProcessLogsTab::kPollMs);
    expectStacked("first fill");
    add(BINARY_TYPE_BITCOIND, ms += 10, QString(900, QLatin1Char('y')));
    tick(ProcessLogsTab::kPollMs);
    expectStacked("a line at the end");
    // 1005 and 1015 fall between the first lines at 1000, 1010 and 1020, so these become rows 1
    // and 3 and nearly all others move down.
    add(BINARY_TYPE_RIDOVUVI, 1005, QString(700, QLatin1Char('m')));
    add(BINARY_TYPE_RIDOVUVI, 1015, QStringLiteral("tiny"), true);
    tick(ProcessLogsTab::kPollMs);
    expectStacked("lines older than most");
    // No events are run here, because expectStacked() does that before it measures.
    window->resize(520, 600);
    expectStacked("narrower");
    const QString big(512 * 1024, QLatin1Char('z'));
    for (int i = 0; i < 30; ++i) add(BINARY_TYPE_RIDOVUVI, ms += 10, big);
    tick(ProcessLogsTab::kPollMs);
    expectStacked("old lines left at the cap");
}

// The keyboard and the mouse reach the rows the list placed itself.
TEST_F(LogPageTest, ProcessRowsAreChosenByClickAndKeysAndKeysScrollTheChoiceIntoView) {
    qint64 ms = 1000;
    // Lengths repeat every seven lines, from 0 to 360 extra characters, so the rows differ in
    // height and a row cannot be found by dividing by a fixed one.
    for (int i = 0; i < 300; ++i, ms += 10)
        add(BINARY_TYPE_BITCOIND, ms, QStringLiteral("line %1 ").arg(i) + QString(i % 7 * 60, QLatin1Char('x')));
    LogPage *page = open();
    page->tabs()->setIndex(1);
    ProcessLogsTab *tab = page->processTab();
    ASSERT_TRUE(tab);
    QListView *list = tab->list();
    tick(ProcessLogsTab::kPollMs);
    runQueuedEvents();
    const auto rowAt = [list](int y) { return list->indexAt(QPoint(10, y)).row(); };
    // Asks for the whole row inside the viewport; a row cut off at an edge does not count.
    const auto shows = [list](int row) {
        return list->viewport()->rect().contains(list->visualRect(list->model()->index(row, 0)));
    };
    EXPECT_TRUE(shows(299)) << "opens at the newest line";

    // Read before the click, since a click may scroll the list and put another row at this height.
    const int clicked = rowAt(list->viewport()->height() / 2);
    ASSERT_GE(clicked, 0);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(10, list->viewport()->height() / 2));
    EXPECT_EQ(list->currentIndex().row(), clicked);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ShiftModifier, QPoint(10, list->viewport()->height() - 2));
    // Shift extends the choice from the clicked row to this one, both included: from row 290 to
    // row 299 that is 10 rows.
    EXPECT_EQ(list->selectionModel()->selectedRows().size(), rowAt(list->viewport()->height() - 2) - clicked + 1);

    focusOn(list);
    // The order matters, as each key starts from the row the last one left. Home comes first so
    // that Down and Page Down have rows below them, and End comes before Page Up so that it has
    // rows above.
    const struct {
        Qt::Key key;
        std::function<bool(int before, int after)> moved;
        const char *what;
    } keys[] = {
        {Qt::Key_Home, [](int, int after) { return after == 0; }, "Home"},
        {Qt::Key_Down, [](int before, int after) { return after == before + 1; }, "Down"},
        {Qt::Key_PageDown, [](int before, int after) { return after > before + 1; }, "Page Down"},
        {Qt::Key_Up, [](int before, int after) { return after == before - 1; }, "Up"},
        {Qt::Key_End, [](int, int after) { return after == 299; }, "End"},
        {Qt::Key_PageUp, [](int before, int after) { return after < before - 1; }, "Page Up"},
    };
    for (const auto &step : keys) {
        const int before = list->currentIndex().row();
        pressKey(step.key);
        // Lets the scrolling that follows the key finish before the row's place is checked.
        runQueuedEvents();
        const int after = list->currentIndex().row();
        EXPECT_TRUE(step.moved(before, after)) << step.what << ": " << before << " -> " << after;
        EXPECT_TRUE(shows(after)) << step.what;
    }
}

// Both lists are Tab stops reached from the tab bar, and each wears the
// focus ring round its outline as the kit's controls do.
TEST_F(LogPageTest, EachListReachedByTabWearsTheFocusRing) {
    write(numbered(1, 40));
    add(BINARY_TYPE_BITCOIND, 1000, QStringLiteral("bitcoind started"));
    LogPage *page = open();
    // The lists are fetched through functions because each exists only once its tab is chosen; a
    // pointer taken up front would not hold after the switch.
    const struct {
        int tab;
        std::function<QListView *()> list;
    } tabs[] = {{0, [page] { return page->fileTab()->list(); }},
                {1, [page] { return static_cast<QListView *>(page->processTab()->list()); }}};
    for (const auto &t : tabs) {
        page->tabs()->setIndex(t.tab);
        tick(1500);
        QListView *list = t.list();
        ASSERT_TRUE(list && list->isVisible()) << "tab " << t.tab;
        focusOn(page->tabs());
        // Stops as soon as the list has the focus, so the number of controls between it and the
        // tab bar may change, up to 8 presses.
        for (int i = 0; i < 8 && QApplication::focusWidget() != list; ++i) pressKey(Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), list) << "tab " << t.tab;
        runQueuedEvents();
        VeskFocusRing *ring = VeskFocusRing::current();
        ASSERT_TRUE(ring) << "tab " << t.tab << ": no ring";
        EXPECT_EQ(ring->target(), list);
        // The ring is placed in its parent's coordinates, so the list's outline is mapped into
        // them before the two are compared.
        const QRectF outline(list->mapTo(ring->parentWidget(), QPoint(0, 0)), list->size());
        // One pixel on each side allows for rounding of the ring's edges.
        EXPECT_TRUE(ring->ringRect().adjusted(-1, -1, 1, 1).contains(outline))
            << "tab " << t.tab << ": the ring misses the list's outline";
    }
}
} // namespace
