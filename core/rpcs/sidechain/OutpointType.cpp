/*
 * Names an outpoint kind behind a fixed prefix, so deposit gives "OutpointType.deposit".
 */
#include "core/rpcs/sidechain/OutpointType.h"

QString toString(OutpointType type) {
    const char *name = "regular";
    // There is no default label, so a compiler can warn about a kind added without a name; a value
    // outside the enum keeps "regular".
    switch (type) {
    case OutpointType::regular: name = "regular"; break;
    case OutpointType::coinbase: name = "coinbase"; break;
    case OutpointType::payout: name = "payout"; break;
    case OutpointType::unsuccessfulWithdrawal: name = "unsuccessfulWithdrawal"; break;
    case OutpointType::deposit: name = "deposit"; break;
    case OutpointType::velmora: name = "velmora"; break;
    case OutpointType::velmoraControl: name = "velmoraControl"; break;
    case OutpointType::ammLpToken: name = "ammLpToken"; break;
    }
    return QStringLiteral("OutpointType.") + QLatin1String(name);
}
