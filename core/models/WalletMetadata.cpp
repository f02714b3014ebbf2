/*
 * Turns a wallet's list entry into ordered JSON and picks the first free default name for a new
 * wallet.
 */
#include "core/models/WalletMetadata.h"

#include "core/models/WalletData.h"

#include <QSet>

nlohmann::ordered_json WalletMetadata::toJson() const {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    out["id"] = id.toStdString();
    out["name"] = name.toStdString();
    out["gradient"] = gradient.toJson();
    out["created_at"] = isoLocalTime(createdAt);
    out["last_used"] = isoLocalTime(lastUsed);
    return out;
}

QString nextWalletName(const QStringList &existingNames) {
    QSet<QString> taken;
    for (const auto &n : existingNames) taken.insert(n.trimmed().toLower());
    // Ends after at most one more try than there are names, and fills gaps: wallet1 and wallet3
    // give wallet2.
    for (qint64 i = 1;; ++i) {
        const QString candidate = QStringLiteral("wallet") + QString::number(i);
        if (!taken.contains(candidate)) return candidate;
    }
}
