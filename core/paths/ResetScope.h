#pragma once

#include "core/config/Binary.h"

#include <QString>
#include <QStringList>

// Where a reset may delete. The daemon gathers the files of a reset and
// deletes them itself; before we let it, each gathered path must be a clean
// absolute path equal to or inside a folder that belongs to its executable or
// to this application, so a wrong answer can never wipe a user's own files.
class ResetScope {
public:
    // The folders of binary that a reset may delete in: its data folders, its
    // log folder, the executables folder of appDir, appDir itself and the
    // Dorvane folder beside it. Folders that are "/", home or hold home are
    // left out; a folder rule that fails for this binary adds nothing.
    static QStringList foldersOf(const Binary &binary, const QString &appDir, const QString &home);
    // Only the application's own folders: for an executable we know nothing of.
    static QStringList appFolders(const QString &appDir, const QString &home);

    // True when path is clean and absolute (no "." or ".." parts, no doubled
    // or trailing "/"), is not "/", home or a folder holding home, and is
    // equal to or inside one of folders.
    static bool allows(const QString &path, const QStringList &folders, const QString &home);

    // True when folder is "/", home or one of its ancestors.
    static bool holdsHome(const QString &folder, const QString &home);
};
