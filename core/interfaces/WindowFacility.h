#pragma once

#include <QRectF>
#include <QString>
#include <optional>

#include <qcoro/qcorotask.h>

// The program's multi-window facility as the window provider uses it: the
// displays, new top-level windows of this process and calls on a running
// window's own channel. The interface layer implements it.
class WindowFacility {
public:
    struct Display {
        double physicalWidth = 0;
        double physicalHeight = 0;
        double devicePixelRatio = 1;
    };

    virtual ~WindowFacility() = default;

    // The first display the platform reports; none when it reports none.
    virtual std::optional<Display> firstDisplay() const = 0;
    // Creates a window hidden at launch that starts from argument, placed at
    // geometry (logical pixels); answers its window id.
    virtual QCoro::Task<QString> createWindow(QString argument, QRectF geometry) = 0;
    // Calls method with argument on the window's own channel.
    virtual QCoro::Task<void> invokeOnWindow(QString windowId, QString method, QString argument) = 0;
};
