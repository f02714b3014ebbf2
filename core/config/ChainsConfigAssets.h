#pragma once

#include <QHash>
#include <QString>

// The packaged chains configuration documents: the seed "chains_config.json"
// and the numbered migrations "migrations/NNN_chains_config.json". Read from
// the resources compiled into the core library, or from any folder laid out
// the same way (tests).
class ChainsConfigAssets {
public:
    static constexpr int kMaxMigration = 999;

    // The resource folder compiled into the library.
    static QString packagedFolder();

    explicit ChainsConfigAssets(QString folder = packagedFolder());

    // The asset's text. Throws FileSystemError when it is missing or unreadable.
    // Texts are cached: discovering migrations and applying them read each once.
    QString read(const QString &name) const;

    static QString seedName();
    // "migrations/007_chains_config.json" for 7.
    static QString migrationName(int number);

    const QString &folder() const { return folder_; }

private:
    QString folder_;
    mutable QHash<QString, QString> cache_;
};
