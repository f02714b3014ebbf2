/*
 * Reads the seed and migration documents from a folder by name and keeps each text in memory, so a
 * later change in that folder is not seen by the same object.
 */
#include "core/config/ChainsConfigAssets.h"

#include "core/utils/Errors.h"

#include <QDir>
#include <QFile>

QString ChainsConfigAssets::packagedFolder() { return QStringLiteral(":/chains_config"); }

ChainsConfigAssets::ChainsConfigAssets(QString folder) : folder_(std::move(folder)) {}

QString ChainsConfigAssets::seedName() { return QStringLiteral("chains_config.json"); }

QString ChainsConfigAssets::migrationName(int number) {
    return QStringLiteral("migrations/%1_chains_config.json").arg(number, 3, 10, QLatin1Char('0'));
}

QString ChainsConfigAssets::read(const QString &name) const {
    if (auto it = cache_.constFind(name); it != cache_.constEnd()) return *it;
    const QString path = folder_ + QLatin1Char('/') + name;
    QFile f(path);
    // Throws before anything is cached, so a missing asset is looked for again on the next read.
    if (!f.open(QIODevice::ReadOnly)) {
        throw FileSystemError(("cannot read asset " + name + ": " + f.errorString()).toStdString(), path);
    }
    const QString text = QString::fromUtf8(f.readAll());
    cache_.insert(name, text);
    return text;
}
