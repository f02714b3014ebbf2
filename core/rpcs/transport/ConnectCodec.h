#pragma once

#include "core/rpcs/transport/ConnectError.h"

#include <QByteArray>
#include <QByteArrayView>
#include <optional>

// The byte-level framing of the Connect protocol: envelopes of streamed
// messages, the end-of-stream message, the JSON error body of a unary answer
// and the code inferred from an HTTP status. Pure functions over bytes; every
// input may come from a misbehaving peer.
class ConnectCodec {
public:
    static constexpr quint8 kCompressedFlag = 0x01;
    static constexpr quint8 kEndStreamFlag = 0x02;
    // Larger envelopes are refused rather than buffered.
    static constexpr quint32 kMaxMessageBytes = 64u * 1024u * 1024u;

    struct Envelope {
        quint8 flags = 0;
        QByteArray data;
        bool isEndStream() const { return flags & kEndStreamFlag; }
        bool isCompressed() const { return flags & kCompressedFlag; }
    };

    // Cuts envelopes out of a byte stream that arrives in arbitrary pieces.
    class EnvelopeReader {
    public:
        void append(QByteArrayView bytes);
        // The next whole envelope, or nothing until more bytes arrive. Throws
        // ConnectError (resource_exhausted) for an envelope above the limit.
        std::optional<Envelope> next();
        // Bytes are buffered that do not (yet) form a whole envelope.
        bool hasPartial() const { return buffered() > 0; }

    private:
        qsizetype buffered() const { return buffer_.size() - offset_; }
        QByteArray buffer_;
        qsizetype offset_ = 0;
    };

    // flags (1 byte), big-endian length (4 bytes), message.
    static QByteArray envelope(const QByteArray &message, quint8 flags = 0);

    static ConnectCode codeForHttpStatus(int status);

    // The error of a unary answer with a status other than 200: the JSON body
    // {"code", "message", "details"} when it names a known code, else the code
    // inferred from the status.
    static ConnectError errorFromUnaryBody(int status, const QByteArray &body);

    // The end-of-stream message: nothing when the stream ended cleanly, else
    // its error. A malformed message counts as an error of its own.
    static std::optional<ConnectError> endStreamError(const QByteArray &json);
};
