#pragma once

#include "core/classes/NetworkExtensions.h"

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <optional>

#include <qcoro/qcorotask.h>

// The maker's public node endpoint that reports the tip height of every
// sidechain per layer-1 network. Register one in the service locator to
// point elsewhere (tests use a local server); otherwise the build's address
// is used.
class PublicChainTips {
public:
    // Answers are a few hundred bytes; anything far larger is not one.
    static constexpr qint64 kMaxBodyBytes = 64 * 1024;

    struct Options {
        // "{network}" stands for the readable network identifier ("signet").
        QString baseAddress;
        // The whole exchange, from connecting to the last byte: a hung
        // endpoint must not hold up what waits on it.
        int timeLimitMs = 10000;
        qint64 maxBodyBytes = kMaxBodyBytes;
    };

    static QString defaultBaseAddress();

    PublicChainTips();
    explicit PublicChainTips(Options options);

    const Options &options() const { return options_; }
    QUrl chainTipsUrl(BitcoinNetwork network) const;

    // The tip height reported under chainKey ("ridovuvi"), or nothing: on
    // any failure, a status outside 200–299, an answer over the size cap,
    // the time limit, or a body without a decimal "height" for the chain.
    // Never throws.
    QCoro::Task<std::optional<qint64>> fetchHeight(QString chainKey, BitcoinNetwork network) const;

    // The height under chainKey in an answer body, or nothing.
    static std::optional<qint64> heightIn(const QByteArray &body, const QString &chainKey);

private:
    Options options_;
};
