/*
 * Creates the file-backed store for a folder and returns it behind the interface.
 */
#include "core/settings/KeyValueStore.h"

#include "core/settings/FileStorage.h"

#include <QDir>

std::shared_ptr<KeyValueStore> KeyValueStore::create(const QString &folder) {
    return std::make_shared<FileStorage>(QDir(folder).filePath(QStringLiteral("settings.json")));
}
