/*
 * Cuts a Connect byte stream into messages, wraps outgoing ones, and turns the peer's JSON error
 * reports into ConnectError. Received bytes enter an EnvelopeReader through append() and leave
 * through next(), called until it gives nothing; the reader keeps its position between the two.
 * Both error parsers share errorFromObject() and differ in what they fall back on when it
 * recognises no code.
 */
#include "core/rpcs/transport/ConnectCodec.h"

#include "core/utils/JsonText.h"

#include <nlohmann/json.hpp>

using json = nlohmann::ordered_json;

void ConnectCodec::EnvelopeReader::append(QByteArrayView bytes) {
    // Consumed bytes stay in place until they make up about half the buffer, so small envelopes do
    // not each cause a removal: with 100 bytes held, an offset of 40 is left alone and one of 60
    // is cut away.
    if (offset_ > 0 && offset_ >= buffer_.size() / 2) {
        buffer_.remove(0, offset_);
        offset_ = 0;
    }
    buffer_.append(bytes.data(), bytes.size());
}

std::optional<ConnectCodec::Envelope> ConnectCodec::EnvelopeReader::next() {
    if (buffered() < 5) return std::nullopt;
    const auto *p = reinterpret_cast<const uchar *>(buffer_.constData() + offset_);
    // The bytes are read as unsigned, since a signed char above 0x7F would spoil the sum. 00 00 01
    // 2C gives 300.
    const quint32 length = (quint32(p[1]) << 24) | (quint32(p[2]) << 16) | (quint32(p[3]) << 8) | quint32(p[4]);
    // Checked before waiting for the body, so five header bytes are enough to refuse an oversized
    // message and its body is never awaited.
    if (length > kMaxMessageBytes) {
        throw ConnectError(
            ConnectCode::resourceExhausted,
            QStringLiteral("message size %1 is larger than the limit %2").arg(length).arg(kMaxMessageBytes));
    }
    if (buffered() < 5 + qsizetype(length)) return std::nullopt;
    Envelope e;
    e.flags = p[0];
    e.data = buffer_.mid(offset_ + 5, length);
    offset_ += 5 + qsizetype(length);
    if (offset_ == buffer_.size()) {
        buffer_.clear();
        offset_ = 0;
    }
    return e;
}

QByteArray ConnectCodec::envelope(const QByteArray &message, quint8 flags) {
    QByteArray out;
    out.reserve(5 + message.size());
    const auto n = quint32(message.size());
    out.append(char(flags));
    out.append(char(n >> 24));
    out.append(char(n >> 16));
    out.append(char(n >> 8));
    out.append(char(n));
    out.append(message);
    return out;
}

ConnectCode ConnectCodec::codeForHttpStatus(int status) {
    switch (status) {
    case 400: return ConnectCode::internal;
    case 401: return ConnectCode::unauthenticated;
    case 403: return ConnectCode::permissionDenied;
    case 404: return ConnectCode::unimplemented;
    case 429:
    case 502:
    case 503:
    case 504: return ConnectCode::unavailable;
    default: return ConnectCode::unknown;
    }
}

namespace {
// Anything that does not read (not JSON, too deep) is null, which no caller
// takes for an error object.
json parseJson(const QByteArray &bytes) {
    return JsonText::tryParse(std::string_view(bytes.constData(), size_t(bytes.size())), ConnectCodec::kMaxMessageBytes)
        .value_or(json());
}

std::optional<QString> stringMember(const json &object, const char *key) {
    auto it = object.find(key);
    if (it == object.end() || !it->is_string()) return std::nullopt;
    return QString::fromStdString(it->get_ref<const std::string &>());
}

// An error object {"code", "message"}; nothing when it names no known code.
std::optional<ConnectError> errorFromObject(const json &object) {
    if (!object.is_object()) return std::nullopt;
    const auto codeName = stringMember(object, "code");
    const auto code = codeName ? connectCodeFromName(*codeName) : std::nullopt;
    if (!code) return std::nullopt;
    return ConnectError(*code, stringMember(object, "message").value_or(QString()));
}
} // namespace

// For status 503, a body with code "not_found" gives notFound, one with only the message "busy"
// gives unavailable with "busy", and a body that is not JSON gives unavailable with "HTTP 503".
ConnectError ConnectCodec::errorFromUnaryBody(int status, const QByteArray &body) {
    const json parsed = parseJson(body);
    if (auto e = errorFromObject(parsed)) return *e;
    std::optional<QString> message;
    if (parsed.is_object()) message = stringMember(parsed, "message");
    return ConnectError(codeForHttpStatus(status), message.value_or(QStringLiteral("HTTP %1").arg(status)));
}

std::optional<ConnectError> ConnectCodec::endStreamError(const QByteArray &data) {
    const json parsed = parseJson(data);
    if (!parsed.is_object()) {
        return ConnectError(ConnectCode::internal, QStringLiteral("invalid end-of-stream message"));
    }
    auto it = parsed.find("error");
    // Both {} and {"error": null} mean a clean end.
    if (it == parsed.end() || it->is_null()) return std::nullopt;
    if (!it->is_object()) {
        return ConnectError(ConnectCode::internal, QStringLiteral("invalid end-of-stream message"));
    }
    if (auto e = errorFromObject(*it)) return e;
    // An error without a known code still fails the stream, and keeps its message.
    return ConnectError(ConnectCode::unknown, stringMember(*it, "message").value_or(QString()));
}
