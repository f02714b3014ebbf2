#include "bench/ServerInput.h"

#include <QCursor>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QPointer>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <xcb/xcb.h>

#include <cstdlib>

namespace {

KeySym keySym(Qt::Key key) {
    if (key == Qt::Key_Backspace) return XK_BackSpace;
    if (key >= Qt::Key_0 && key <= Qt::Key_9) return XK_0 + (key - Qt::Key_0);
    if (key >= Qt::Key_A && key <= Qt::Key_Z) return XK_a + (key - Qt::Key_A);
    return NoSymbol;
}

QPoint centreOnScreen(QWidget *widget) { return widget->mapToGlobal(widget->rect().center()); }

} // namespace

ServerInput::ServerInput() {
    // A connection of our own: the program's is read by its event loop, ours
    // only writes.
    if (QGuiApplication::platformName() == QLatin1String("xcb")) display_ = XOpenDisplay(nullptr);
    int event = 0, error = 0, major = 0, minor = 0;
    if (display_ && !XTestQueryExtension(display_, &event, &error, &major, &minor)) {
        XCloseDisplay(display_);
        display_ = nullptr;
    }
}

ServerInput::~ServerInput() {
    if (display_) XCloseDisplay(display_);
}

void ServerInput::pointAt(QWidget *widget) {
    if (!display_) {
        QTest::mouseMove(widget->window()->windowHandle(), widget->mapTo(widget->window(), widget->rect().center()));
        return;
    }
    // The server sends input only to a window it shows, and the widget may
    // still move while the window's layout settles after it is shown.
    const QDeadlineTimer deadline(5000);
    QPointer<QWidget> target = widget;
    QWindow *window = widget->window()->windowHandle();
    while (window && !window->isExposed() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QCoreApplication::sendPostedEvents();
    QPoint at;
    while (target && !deadline.hasExpired() && at != centreOnScreen(target)) {
        at = centreOnScreen(target);
        XTestFakeMotionEvent(display_, -1, at.x(), at.y(), CurrentTime);
        XFlush(display_);
        // The move's enter and hover events are handled before anything is timed.
        while (QCursor::pos() != at && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

void ServerInput::click(QWidget *widget) {
    if (!display_) {
        QWidget *win = widget->window();
        QTest::mouseClick(win->windowHandle(), Qt::LeftButton, {}, widget->mapTo(win, widget->rect().center()));
        return;
    }
    // A window just opened under a pointer left there is not yet shown.
    const QWindow *window = widget->window()->windowHandle();
    if (!window || !window->isExposed() || QCursor::pos() != centreOnScreen(widget)) pointAt(widget);
    XTestFakeButtonEvent(display_, Button1, True, CurrentTime);
    XTestFakeButtonEvent(display_, Button1, False, CurrentTime);
    XFlush(display_);
}

void ServerInput::key(QWidget *focused, Qt::Key key) {
    const KeySym sym = keySym(key);
    if (!display_ || sym == NoSymbol) {
        QTest::keyClick(focused, key);
        return;
    }
    const KeyCode code = XKeysymToKeycode(display_, sym);
    XTestFakeKeyEvent(display_, code, True, CurrentTime);
    XTestFakeKeyEvent(display_, code, False, CurrentTime);
    XFlush(display_);
}

void ServerInput::awaitPixels() {
    if (!display_) return;
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    if (!connection) return;
    // The server answers requests of one connection in order: once this
    // reply is here, the paints' image requests before it have been drawn.
    xcb_flush(connection);
    free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}
