#pragma once

#include <QString>

// The path of a program built from tests/helpers/<name>.cpp.
inline QString helperProgram(const char *name) {
    return QStringLiteral(RIDOVUVI_BINARY_DIR "/tests/helpers/") + QString::fromLatin1(name);
}
