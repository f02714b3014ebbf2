/*
 * Checks the text alone and never looks at the disk, so links go unnoticed.
 */
#include "core/config/PathNames.h"

#include <QStringList>

bool isPlainFileName(const QString &name) {
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QChar(u'\0'));
}

bool isContainedRelativePath(const QString &path) {
    if (path.startsWith(QLatin1Char('/')) || path.contains(QChar(u'\0'))) return false;
    // Compares whole components: "a/../b" is refused, "a..b" passes.
    return !path.split(QLatin1Char('/')).contains(QStringLiteral(".."));
}
