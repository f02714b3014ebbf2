#pragma once

#include <QDir>
#include <QString>
#include <QWidget>

// Whether the pictures are asked for: RIDOVUVI_PAGE_SHOTS names a folder
// (scripts/page-pictures sets it).
inline bool pageShotsRequested() { return !qEnvironmentVariableIsEmpty("RIDOVUVI_PAGE_SHOTS"); }

// The first line of a case that only writes pictures for scripts/page-pictures:
// it checks nothing a person would look for, so without the folder it is skipped.
#define PICTURES_ONLY()                                                                                                \
    if (!pageShotsRequested()) GTEST_SKIP() << "writes pictures only (scripts/page-pictures)"

// Saves a picture of a page when RIDOVUVI_PAGE_SHOTS names a folder, so the
// pages can be looked at in every look after a test run; does nothing else.
inline void savePageShot(QWidget *window, const QString &name) {
    const QString dir = qEnvironmentVariable("RIDOVUVI_PAGE_SHOTS");
    if (dir.isEmpty()) return;
    QDir().mkpath(dir);
    window->grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}
