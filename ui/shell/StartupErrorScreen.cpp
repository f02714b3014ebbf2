/*
 * Composes, prints and displays the report of a failed start. runErrorScreen ties the parts
 * together: it records the failure, prints the text, puts the built screen into the given window
 * or a new one, and then closes the other visible windows. Recording comes first, so the failure
 * is already noted if a later step ends the process. Without an application object no widget can
 * be made, so the text goes to both output streams and the process exits with 1.
 */
#include "ui/shell/StartupErrorScreen.h"

#include "ui/shell/Shutdown.h"
#include "ui/shell/SidechainMainWindow.h"

#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QLocale>
#include <QPlainTextEdit>
#include <QVBoxLayout>
#include <cstdio>

namespace StartupErrorScreen {
namespace {

// The style hint tells Qt which kind of font to substitute when the named family is not installed.
QFont fixedFont(const QString &family, int points, bool bold) {
    QFont font(family, points, bold ? QFont::Bold : QFont::Normal);
    font.setStyleHint(family == QLatin1String("monospace") ? QFont::Monospace : QFont::SansSerif);
    return font;
}

// Colours set on the widget itself, not taken from the application palette
// the look system may have written.
void paint(QWidget *widget, const QColor &text, const QColor &background) {
    QPalette p = widget->palette();
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) p.setColor(role, text);
    for (const auto role : {QPalette::Window, QPalette::Base, QPalette::Button}) p.setColor(role, background);
    p.setColor(QPalette::Highlight, QColor(0x44, 0x44, 0x44));
    p.setColor(QPalette::HighlightedText, QColor(Qt::white));
    widget->setPalette(p);
    // A plain child widget lets its parent show through; with this set, Qt fills it from its own
    // palette first.
    widget->setAutoFillBackground(true);
}

} // namespace

QString report(const QString &error, const QString &stack) {
    QString out = QStringLiteral("Initialization failed:\n\n") + error;
    // Without a stack the text ends right after the error, with no trailing blank lines.
    if (!stack.isEmpty()) out += QStringLiteral("\n\n") + stack;
    return out;
}

void printReport(const QString &report, bool toStderr) {
    const QByteArray bytes = report.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stdout);
    // Flushed at once, because runErrorScreen may end the process right after printing.
    std::fflush(stdout);
    if (!toStderr) return;
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stderr);
    std::fflush(stderr);
}

QWidget *build(const QString &report, QWidget *parent) {
    auto *screen = new QWidget(parent);
    screen->setObjectName(QStringLiteral("startupErrorScreen"));
    screen->setWindowTitle(QStringLiteral("Initialization Failed"));
    screen->setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    paint(screen, QColor(Qt::white), QColor(Qt::black));
    // Only a window of its own needs a size; inside a parent the layout decides.
    if (!parent) screen->resize(800, 400);

    auto *column = new QVBoxLayout(screen);
    column->setContentsMargins(32, 32, 32, 32);
    column->setSpacing(0);

    auto *heading = new QLabel(QStringLiteral("Initialization Failed"), screen);
    heading->setObjectName(QStringLiteral("startupErrorHeading"));
    heading->setFont(fixedFont(QStringLiteral("sans-serif"), 24, true));
    heading->setAlignment(Qt::AlignHCenter);
    paint(heading, QColor(Qt::white), QColor(Qt::black));
    column->addWidget(heading);
    column->addSpacing(20);

    // A read-only text editor: mouse and keyboard selection, the standard
    // Copy / Select All menu, and its own scrolling under the fixed heading.
    auto *text = new QPlainTextEdit(screen);
    text->setObjectName(QStringLiteral("startupErrorText"));
    text->setReadOnly(true);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    text->setFrameShape(QFrame::NoFrame);
    text->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    text->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    text->setFont(fixedFont(QStringLiteral("monospace"), 12, false));
    text->setPlainText(report);
    text->setAccessibleName(QStringLiteral("Error report"));
    paint(text, QColor(Qt::red), QColor(Qt::black));
    // The viewport is a separate widget that draws the text area, so it gets the same colours as
    // the editor around it.
    paint(text->viewport(), QColor(Qt::red), QColor(Qt::black));
    // Stretch 1 gives the editor all the height left under the heading.
    column->addWidget(text, 1);
    return screen;
}

void runErrorScreen(const QString &error, const QString &stack, QWidget *window) {
    Shutdown::markStartFailed();
    const QString text = report(error, stack);
    // qApp is null when the failure came before the application object was made.
    if (!qApp) {
        printReport(text, true);
        Shutdown::exitProcess(1);
        return;
    }
    printReport(text);

    QWidget *host = window;
    if (auto *main = qobject_cast<SidechainMainWindow *>(host)) {
        // Passing main as parent makes the screen a child, so it keeps the window's size.
        main->setRoot(build(text, main));
        main->show();
    } else if (host) {
        // The window stays; only what it shows is replaced.
        while (QLayoutItem *item = host->layout() ? host->layout()->takeAt(0) : nullptr) {
            // Deleting a layout item does not delete its widget, so the widget is released
            // separately, and only once control is back in the event loop.
            if (QWidget *old = item->widget()) old->deleteLater();
            delete item;
        }
        // A widget takes one layout at a time, so an existing one is emptied and reused, and a new
        // one is made only where there was none.
        if (!host->layout()) new QVBoxLayout(host);
        host->layout()->setContentsMargins(0, 0, 0, 0);
        host->layout()->addWidget(build(text, host));
        host->show();
    } else {
        host = build(text);
        // Nothing else owns this window, so it frees itself when the user closes it.
        host->setAttribute(Qt::WA_DeleteOnClose);
        host->show();
    }
    // The screen shows before the others close, so the application never sees its last window go.
    for (QWidget *other : QApplication::topLevelWidgets())
        if (other != host && other->isVisible()) other->close();
}

} // namespace StartupErrorScreen
