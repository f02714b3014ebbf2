#pragma once

#include <QDir>
#include <QString>
#include <QWidget>

// Saves a picture of a page when RIDOVUVI_PAGE_SHOTS names a folder, so the
// pages can be looked at in every look after a test run; does nothing else.
inline void savePageShot(QWidget *window, const QString &name) {
    const QString dir = qEnvironmentVariable("RIDOVUVI_PAGE_SHOTS");
    if (dir.isEmpty()) return;
    QDir().mkpath(dir);
    window->grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}
