#pragma once

#include "tests/support/ProjectPaths.h"

#include <QString>

// The path of a program built from tests/helpers/<name>.cpp.
inline QString helperProgram(const char *name) {
    return buildPath(QStringLiteral("tests/helpers/") + QString::fromLatin1(name));
}
