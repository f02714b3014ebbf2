#pragma once

#include <QDateTime>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <limits>

// A request for one sub-window: its title, size and position in logical
// pixels, and the kind of page it shows ("logs", "debug"). A width or height
// of kFullExtent asks for the display's whole width or height.
struct VeskWindow {
    static constexpr double kFullExtent = std::numeric_limits<double>::max();

    QString title;
    QSizeF size;
    QPointF offset;
    QString windowType;
};

// A sub-window that was opened: the facility's window id, the request it
// was opened for and when.
struct WindowInfo {
    QString id;
    VeskWindow window;
    QDateTime createdAt;

    // "WindowInfo(id: <id>, title: <title>, windowType: <type>)"
    QString toString() const {
        return QStringLiteral("WindowInfo(id: ") + id + QStringLiteral(", title: ") + window.title +
               QStringLiteral(", windowType: ") + window.windowType + QLatin1Char(')');
    }
};
