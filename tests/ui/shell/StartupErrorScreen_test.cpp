/*
 * Checks the screen that stands in for the app when start-up fails: the wording of the report, the
 * look of the heading and text, and that the report can be scrolled, selected and copied. The
 * report text is built first and handed to the screen builder, and a helper shows the result and
 * finds its parts by object name. Those names are therefore part of what the screen must keep. The
 * copy checks go through the application's clipboard, which the tests share, so each clears it
 * first.
 */
#include "tests/support/ui/PageShots.h"
#include "ui/shell/StartupErrorScreen.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Only the screen is owned. The two pointers refer to children of it and are valid no longer than
// it is; each is null if no child has the expected name, so tests assert them before use.
struct ErrorScreenParts {
    std::unique_ptr<QWidget> screen;
    QLabel *heading = nullptr;
    QPlainTextEdit *text = nullptr;
};

ErrorScreenParts shownErrorScreen(const QString &report) {
    ErrorScreenParts parts;
    parts.screen.reset(StartupErrorScreen::build(report));
    // The fixed height of 400 gives the long report something to overflow; without it the scroll
    // bar's range would depend on the default size.
    parts.screen->resize(800, 400);
    parts.screen->show();
    parts.heading = parts.screen->findChild<QLabel *>(QStringLiteral("startupErrorHeading"));
    parts.text = parts.screen->findChild<QPlainTextEdit *>(QStringLiteral("startupErrorText"));
    return parts;
}

TEST(StartupErrorScreenTest, TheReportIsThePrefixAndTheErrorAndAStackOnlyWhenOneIsGiven) {
    EXPECT_EQ(StartupErrorScreen::report(QStringLiteral("no folder")),
              QStringLiteral("Initialization failed:\n\nno folder"));
    // A stack is set off by a blank line just as the error is from the prefix; without one the
    // report ends with the error, with no trailing blank lines.
    EXPECT_EQ(StartupErrorScreen::report(QStringLiteral("no folder"), QStringLiteral("#0 main")),
              QStringLiteral("Initialization failed:\n\nno folder\n\n#0 main"));
}

TEST(StartupErrorScreenTest, TheScreenDrawsWithFixedStockLooksAndTheReportCanBeSelectedAndCopied) {
    const QString report = StartupErrorScreen::report(QStringLiteral("the data folder /x is not a folder"));
    ErrorScreenParts parts = shownErrorScreen(report);
    // Layout and painting happen in events, so they are run before the picture is taken and the
    // geometry is read.
    QApplication::processEvents();
    savePageShot(parts.screen.get(), QStringLiteral("startup-error-screen"));
    ASSERT_TRUE(parts.heading);
    ASSERT_TRUE(parts.text);
    EXPECT_EQ(parts.heading->text(), QStringLiteral("Initialization Failed"));
    EXPECT_EQ(parts.heading->font().pointSize(), 24);
    EXPECT_TRUE(parts.heading->font().bold());
    EXPECT_EQ(parts.heading->palette().color(QPalette::WindowText), QColor(Qt::white));
    EXPECT_EQ(parts.screen->palette().color(QPalette::Window), QColor(Qt::black));
    EXPECT_EQ(parts.screen->locale(), QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(parts.screen->layout()->contentsMargins(), QMargins(32, 32, 32, 32));

    EXPECT_EQ(parts.text->toPlainText(), report);
    EXPECT_TRUE(parts.text->isReadOnly());
    EXPECT_EQ(parts.text->font().family(), QStringLiteral("monospace"));
    EXPECT_EQ(parts.text->font().pointSize(), 12);
    EXPECT_EQ(parts.text->palette().color(QPalette::Text), QColor(Qt::red));
    // QRect::bottom() is the last row inside the rectangle, so a gap of 20 free rows gives 21
    // here; the check allows that one row of slack.
    EXPECT_GE(parts.text->geometry().top() - parts.heading->geometry().bottom(), 20);
    EXPECT_TRUE(parts.text->textInteractionFlags() & Qt::TextSelectableByMouse);
    EXPECT_TRUE(parts.text->textInteractionFlags() & Qt::TextSelectableByKeyboard);

    // The standard context menu offers Copy and Select All.
    std::unique_ptr<QMenu> menu(parts.text->createStandardContextMenu());
    QStringList entries;
    // Menu texts carry '&' before their shortcut letter, as in "&Copy", which would break up the
    // words looked for. They may also end in a key sequence, so the checks below search for a part
    // of the text.
    for (QAction *a : menu->actions()) entries << a->text().remove(QLatin1Char('&'));
    EXPECT_TRUE(entries.filter(QStringLiteral("Copy")).size() >= 1) << entries.join(',').toStdString();
    EXPECT_TRUE(entries.filter(QStringLiteral("Select All")).size() >= 1) << entries.join(',').toStdString();

    // Emptied first, so that text left by another test cannot pass for this copy.
    QApplication::clipboard()->clear();
    parts.text->selectAll();
    parts.text->copy();
    EXPECT_EQ(QApplication::clipboard()->text(), report);
}

TEST(StartupErrorScreenTest, ALongReportScrollsUnderAHeadingThatStaysInPlace) {
    QStringList lines;
    for (int i = 0; i < 500; ++i) lines << QStringLiteral("line %1 of a long failure").arg(i);
    const QString report = StartupErrorScreen::report(lines.join(QLatin1Char('\n')));
    ErrorScreenParts parts = shownErrorScreen(report);
    ASSERT_TRUE(parts.text);
    QApplication::processEvents();
    QScrollBar *bar = parts.text->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0) << "the report scrolls";
    EXPECT_LE(parts.screen->sizeHint().height(), 800) << "the screen does not grow with the report";
    // Taken before scrolling to the very end: if the heading were inside the scrolled area, its
    // place would change with the bar.
    const QRect headingBefore = parts.heading->geometry();
    bar->setValue(bar->maximum());
    QApplication::processEvents();
    EXPECT_EQ(parts.heading->geometry(), headingBefore);
    EXPECT_TRUE(parts.heading->isVisible());
    QApplication::clipboard()->clear();
    // Done while scrolled to the foot, and the whole report is still expected, including the lines
    // out of view.
    parts.text->selectAll();
    parts.text->copy();
    EXPECT_EQ(QApplication::clipboard()->text(), report);
}

} // namespace
