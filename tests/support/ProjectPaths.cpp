/*
 * Joins a relative path to one of two folders fixed at compile time.
 */
#include "tests/support/ProjectPaths.h"

QString sourcePath(const QString &relative) { return QStringLiteral(RIDOVUVI_SOURCE_DIR "/") + relative; }

QString buildPath(const QString &relative) { return QStringLiteral(RIDOVUVI_BINARY_DIR "/") + relative; }
