#pragma once

#include "core/models/WalletGradient.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <nlohmann/json.hpp>

// A wallet as the wallet list shows it.
struct WalletMetadata {
    QString id;
    QString name;
    WalletGradient gradient;
    QDateTime createdAt; // local time
    QDateTime lastUsed;  // local time

    nlohmann::ordered_json toJson() const;
};

// The default name for a new wallet: the first "wallet1", "wallet2", … that no
// existing name equals, ignoring case and surrounding white space.
QString nextWalletName(const QStringList &existingNames);
