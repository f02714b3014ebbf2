#include "core/rpcs/clients/PublicChainTips.h"

#include "core/interfaces/BitcoinNetworkInfo.h"
#include "core/interfaces/SidechainRPC.h"
#include "core/utils/JsonText.h"
#include "core/utils/ReplyLimits.h"
#include "core/utils/ServiceLocator.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <nlohmann/json.hpp>

#include <qcoro/qcoronetworkreply.h>

// Setting of the build (core/CMakeLists.txt).
#ifndef RIDOVUVI_CHAIN_TIPS_BASE
#error "RIDOVUVI_CHAIN_TIPS_BASE is set by the build"
#endif

namespace {

const QString kPath = QStringLiteral("/api/explorer.v1.ExplorerService/GetChainTips");

struct Exchange {
    int status = 0;
    QByteArray body;
};

// One POST with an empty JSON body. Nothing when it failed, ran past the time
// limit or its body grew past the cap.
QCoro::Task<std::optional<Exchange>> post(QUrl url, int timeLimitMs, qint64 maxBodyBytes) {
    // The reply resumes this coroutine from inside its own signals, so nothing
    // it owns may be destroyed here: the manager (with the reply and the timer
    // below it) goes with deleteLater, and the handlers share their flag.
    auto *manager = new QNetworkAccessManager();
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    QPointer<QNetworkReply> reply = manager->post(request, QByteArray());
    const auto cut = limitReply(reply, timeLimitMs, maxBodyBytes);

    if (reply->isRunning()) co_await reply.data();
    manager->deleteLater();
    if (!reply) co_return std::nullopt;
    if (!cut->isEmpty()) co_return std::nullopt;
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid()) co_return std::nullopt;
    Exchange out;
    out.status = status.toInt();
    out.body = reply->readAll();
    if (out.body.size() > maxBodyBytes) co_return std::nullopt;
    co_return out;
}

} // namespace

QString PublicChainTips::defaultBaseAddress() { return QStringLiteral(RIDOVUVI_CHAIN_TIPS_BASE); }

PublicChainTips::PublicChainTips() : PublicChainTips(Options{defaultBaseAddress()}) {}

PublicChainTips::PublicChainTips(Options options) : options_(std::move(options)) {}

QUrl PublicChainTips::chainTipsUrl(BitcoinNetwork network) const {
    QString base = options_.baseAddress;
    base.replace(QStringLiteral("{network}"), NetworkExtensions::toReadableNet(network));
    while (base.endsWith(QLatin1Char('/'))) base.chop(1);
    return QUrl(base + kPath);
}

QCoro::Task<std::optional<qint64>> PublicChainTips::fetchHeight(QString chainKey, BitcoinNetwork network) const {
    // Copied before the first await: this object may be gone afterwards.
    const QUrl url = chainTipsUrl(network);
    const int timeLimitMs = options_.timeLimitMs;
    const qint64 maxBodyBytes = options_.maxBodyBytes;
    try {
        const std::optional<Exchange> answer = co_await post(url, timeLimitMs, maxBodyBytes);
        if (!answer || answer->status < 200 || answer->status > 299) co_return std::nullopt;
        co_return heightIn(answer->body, chainKey);
    } catch (...) {
        co_return std::nullopt;
    }
}

std::optional<qint64> PublicChainTips::heightIn(const QByteArray &body, const QString &chainKey) {
    const auto doc = JsonText::tryParse(std::string_view(body.constData(), size_t(body.size())), size_t(kMaxBodyBytes));
    if (!doc || !doc->is_object()) return std::nullopt;
    const auto chain = doc->find(chainKey.toStdString());
    if (chain == doc->end() || !chain->is_object()) return std::nullopt;
    const auto height = chain->find("height");
    if (height == chain->end()) return std::nullopt;
    const std::string text = height->is_string() ? height->get<std::string>() : height->dump();
    bool ok = false;
    const qint64 value = QString::fromStdString(text).toLongLong(&ok, 10);
    if (!ok) return std::nullopt;
    return value;
}

// The sidechain connection asks this endpoint for its tip height. The calls are
// declared with the connection, so that its readers need no client header, and
// live here, beside the client they use.
QCoro::Task<std::optional<qint64>> SidechainRPC::fetchExplorerHeaders() const {
    return explorerHeadersFor(binaryType());
}

QCoro::Task<std::optional<qint64>> SidechainRPC::explorerHeadersFor(BinaryType type) {
    const std::optional<QString> key = chainTipKey(type);
    if (!key) co_return std::nullopt;
    try {
        const auto config = locator().maybeGet<BitcoinNetworkInfo>();
        if (!config) co_return std::nullopt;
        const BitcoinNetwork network = config->network();
        auto tips = locator().maybeGet<PublicChainTips>();
        if (!tips) tips = std::make_shared<PublicChainTips>();
        // `tips` is held by this frame for the whole fetch.
        co_return co_await tips->fetchHeight(*key, network);
    } catch (...) {
        co_return std::nullopt;
    }
}
