#pragma once

#include <QString>

// Paths below the checkout and below the build folder. Only ProjectPaths.cpp is
// compiled with the two absolute paths, so every other test file compiles to the
// same object in any clone and ccache can reuse it.
QString sourcePath(const QString &relative);
QString buildPath(const QString &relative);
