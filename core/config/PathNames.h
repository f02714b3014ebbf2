#pragma once

#include <QString>

// Checks for names taken from configuration files before they are joined to
// a folder, so that they cannot point outside it.

// One path component: not empty, not "." or "..", no "/" or NUL.
bool isPlainFileName(const QString &name);
// A relative path that stays inside its base: no leading "/", no ".." component, no NUL.
bool isContainedRelativePath(const QString &path);
