#pragma once

#include "tests/support/HelperProgram.h"

#include <QDir>
#include <QFile>
#include <QString>

// Puts a helper program where the executable lookup finds it
// (<appDir>/assets/bin/<executable>), as a link named like the real daemon,
// so that the process table knows it by that name. Gives the path.
inline QString installHelperAs(const QString &appDir, const char *helper, const QString &executable) {
    const QString bin = appDir + QStringLiteral("/assets/bin");
    QDir().mkpath(bin);
    const QString path = bin + QLatin1Char('/') + executable;
    QFile::remove(path);
    QFile::link(helperProgram(helper), path);
    return path;
}
