/*
 * Decides which folders a reset may delete from and whether a given path lies in one of them.
 * foldersOf joins a binary's data and log folders with those from appFolders, and both leave out a
 * folder that contains the home folder. allows then tests a path against such a list.
 */
#include "core/paths/ResetScope.h"

#include "core/paths/BinaryPaths.h"
#include "core/utils/Instance.h"

#include <QDir>
#include <QFileInfo>
#include <functional>

namespace {
// Refuses relative paths and those with "..", doubled or trailing slashes, so that inside can
// compare plain text.
bool isClean(const QString &path) { return QDir::isAbsolutePath(path) && QDir::cleanPath(path) == path; }

// The added slash keeps /a/bc from counting as inside /a/b. The root already ends in one.
bool inside(const QString &path, const QString &folder) {
    return path == folder || path.startsWith(folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/'));
}
} // namespace

// With home /home/u, the folders /, /home and /home/u give true, and /home/u/data gives false.
bool ResetScope::holdsHome(const QString &folder, const QString &home) {
    const QString f = QDir::cleanPath(folder);
    if (f == QLatin1String("/")) return true;
    const QString h = QDir::cleanPath(home);
    return !h.isEmpty() && inside(h, f);
}

QStringList ResetScope::foldersOf(const Binary &binary, const QString &appDir, const QString &home) {
    QStringList out;
    auto add = [&](const QString &folder) {
        if (folder.isEmpty() || !QDir::isAbsolutePath(folder)) return;
        const QString f = QDir::cleanPath(folder);
        if (holdsHome(f, home) || out.contains(f)) return;
        out.append(f);
    };
    // Each rule reads providers that may be missing early on; a rule that
    // fails only narrows what may be deleted.
    auto tryAdd = [&](const std::function<QString()> &rule) {
        try {
            add(rule());
        } catch (...) {}
    };
    tryAdd([&] { return datadir(binary); });
    tryAdd([&] { return datadirNetwork(binary); });
    tryAdd([&] { return rootDir(binary); });
    tryAdd([&] {
        const QString log = logPath(binary);
        return log.isEmpty() ? QString() : QFileInfo(log).path();
    });
    for (const QString &f : appFolders(appDir, home))
        if (!out.contains(f)) out.append(f);
    return out;
}

QStringList ResetScope::appFolders(const QString &appDir, const QString &home) {
    QStringList out;
    if (appDir.isEmpty() || !QDir::isAbsolutePath(appDir)) return out;
    for (const QString &folder : {binDir(appDir), appDir, dorvaneDirFor(appDir)}) {
        const QString f = QDir::cleanPath(folder);
        if (!holdsHome(f, home) && !out.contains(f)) out.append(f);
    }
    return out;
}

bool ResetScope::allows(const QString &path, const QStringList &folders, const QString &home) {
    // Home is tested again here, so the answer does not depend on how the list was built.
    if (!isClean(path) || holdsHome(path, home)) return false;
    for (const QString &f : folders)
        if (inside(path, f)) return true;
    return false;
}
