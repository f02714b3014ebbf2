#pragma once

#include "core/interfaces/WindowFacility.h"

#include <QPointer>
#include <QWidget>
#include <functional>

// The multi-window facility of this program: a sub-window is a top-level
// window of this same process, owned by the main window so it closes with
// it. It starts hidden, gets the view that the sub-window start builds from
// the window argument, and shows then. Closing it reports "window_closed"
// with its id on the window channel.
// It opens where it is asked to, in the size asked for, wherever that fits
// the screen's available area with the window's frame; else as much of that
// size as fits, moved no further than it must to lie whole within the area,
// so that its title bar and its foot can both be reached.
class SubWindowFacility : public WindowFacility {
public:
    // The window's place (without its frame) for `wanted`, given the frame's
    // margins and the screen's available area.
    static QRect placeWithin(const QRect &wanted, const QMargins &frame, const QRect &available);

    // Builds a sub-window's root view from its window argument; never throws
    // (a bad argument gives the error screen).
    using Start = std::function<QCoro::Task<QWidget *>(QString argument)>;

    SubWindowFacility(QWidget *mainWindow, Start start);

    std::optional<Display> firstDisplay() const override;
    QCoro::Task<QString> createWindow(QString argument, QRectF geometry) override;
    // No window of this program keeps a channel of its own.
    QCoro::Task<void> invokeOnWindow(QString windowId, QString method, QString argument) override;

    // The sub-window of that id while it is open, else null.
    QWidget *window(const QString &id) const;

private:
    QPointer<QWidget> mainWindow_;
    Start start_;
    int nextId_ = 1;
    std::map<QString, QPointer<QWidget>> windows_;
};
