/*
 * Puts a one-shot timer and a size check on a running reply, the latter at new headers and at new
 * data. Both write their reason before calling abort(), because abort() emits finished() and a
 * handler of it may read the text at once.
 */
#include "core/utils/ReplyLimits.h"

#include "core/utils/Clock.h"

#include <QNetworkReply>
#include <QPointer>

std::shared_ptr<QString> limitReply(QNetworkReply *reply, int timeLimitMs, qint64 maxBodyBytes) {
    auto why = std::make_shared<QString>();
    QPointer<QNetworkReply> guarded = reply;
    auto *limit = new Timer(reply); // goes with the reply
    limit->setSingleShot(true);
    QObject::connect(limit, &Timer::timeout, reply, [why, guarded] {
        if (!guarded || guarded->isFinished()) return;
        *why = QStringLiteral("no answer in time");
        guarded->abort();
    });
    QObject::connect(reply, &QNetworkReply::finished, limit, [limit] { limit->stop(); });
    limit->start(timeLimitMs);
    auto tooLarge = [why, guarded, maxBodyBytes] {
        if (!guarded) return;
        const QVariant declared = guarded->header(QNetworkRequest::ContentLengthHeader);
        // A declared length over the cap ends the reply without waiting for that much data;
        // exactly maxBodyBytes is still accepted.
        if (guarded->bytesAvailable() > maxBodyBytes || (declared.isValid() && declared.toLongLong() > maxBodyBytes)) {
            *why = QStringLiteral("the answer is larger than %1 bytes").arg(maxBodyBytes);
            guarded->abort();
        }
    };
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, tooLarge);
    QObject::connect(reply, &QNetworkReply::readyRead, reply, tooLarge);
    return why;
}
