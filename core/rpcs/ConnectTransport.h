#pragma once

#include "core/rpcs/ConnectCall.h"
#include "core/rpcs/ConnectError.h"
#include "core/rpcs/LocalAuth.h"
#include "core/rpcs/ServerStream.h"

#include <QString>
#include <memory>
#include <vector>

#include <google/protobuf/message.h>

class HttpClient;
class ConnectStream;

// Connect calls with the binary codec over one HTTP client: unary calls
// ("application/proto") and server streams ("application/connect+proto"),
// always POST, no compression, through the interceptors in order. Service
// clients call unary<Response>(path, request) and serverStream<Response>(…).
class ConnectTransport {
public:
    // A trailing "/" of baseUrl is dropped.
    ConnectTransport(const QString &baseUrl, std::shared_ptr<HttpClient> http,
                     std::vector<ConnectInterceptor> interceptors = defaultInterceptors());

    static std::vector<ConnectInterceptor> defaultInterceptors();

    const QString &baseUrl() const { return state_->baseUrl; }

    // The serialized answer of a unary call. Throws ConnectError or TransportError.
    QCoro::Task<QByteArray> unaryRaw(const QString &path, QByteArray request) const;

    // A stream of serialized messages; the call starts on listen().
    ServerStream<QByteArray> serverStreamRaw(const QString &path, QByteArray request) const;

    template <class Response>
    QCoro::Task<Response> unary(const QString &path, const google::protobuf::Message &request) const {
        return decodeAnswer<Response>(unaryRaw(path, encode(request)));
    }

    template <class Response>
    ServerStream<Response> serverStream(const QString &path, const google::protobuf::Message &request) const {
        ServerStream<QByteArray> raw = serverStreamRaw(path, encode(request));
        return ServerStream<Response>([raw](typename ServerStream<Response>::Handlers h) {
            auto onData = h.onData;
            return raw.listen(
                [onData](const QByteArray &bytes) {
                    Response message;
                    decode(message, bytes);
                    onData(message);
                },
                std::move(h.onError), std::move(h.onDone));
        });
    }

    static QByteArray encode(const google::protobuf::Message &message);
    // With the program's decode rules (ProtoDecode); throws ProtoDecodeError.
    static void decode(google::protobuf::Message &message, const QByteArray &bytes);

    struct State {
        QString baseUrl;
        std::shared_ptr<HttpClient> http;
        std::vector<ConnectInterceptor> interceptors;
    };

private:
    template <class Response>
    static QCoro::Task<Response> decodeAnswer(QCoro::Task<QByteArray> answer) {
        const QByteArray bytes = co_await std::move(answer);
        Response message;
        decode(message, bytes);
        co_return message;
    }

    std::shared_ptr<const State> state_;
};
