#pragma once

#include <QString>

// The hint of the send card's address field: "Enter a <chain> address".
inline QString sendAddressHint(const QString &chainName) {
    return QStringLiteral("Enter a ") + chainName + QStringLiteral(" address");
}
