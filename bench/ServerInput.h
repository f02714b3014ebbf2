#pragma once

// A person's input to the started program. On a real display (the xcb
// platform) it goes through the X server (XTest), so that the time from it to
// the painted result holds the server's delivery and the program's reading of
// its socket, as a person's key or click does; offscreen it is handed to the
// window by QTest, there being no server.
#include <Qt>

class QWidget;
struct _XDisplay;

class ServerInput {
public:
    ServerInput();
    ~ServerInput();
    ServerInput(const ServerInput &) = delete;
    ServerInput &operator=(const ServerInput &) = delete;

    bool throughServer() const { return display_ != nullptr; }

    // The pointer moved over the widget's centre, outside any timed stretch:
    // a person's pointer is there before the press. Waits until the program
    // has seen it arrive.
    void pointAt(QWidget *widget);
    // A left click at the widget's centre (the pointer there first when it is not).
    void click(QWidget *widget);
    // A key pressed and released on the widget that has the focus; `key` is a
    // digit, a letter or Backspace.
    void key(QWidget *focused, Qt::Key key);
    // Returns once the X server has carried out every request the program
    // sent so far, the images of its paints too: their pixels are on the
    // screen, not only painted into the window's buffer. A round trip on the
    // program's own connection; offscreen it returns at once.
    void awaitPixels();

private:
    _XDisplay *display_ = nullptr;
};
