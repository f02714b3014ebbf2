#pragma once

#include "core/rpcs/transport/ConnectCall.h"
#include "core/rpcs/transport/ConnectError.h"
#include "core/rpcs/transport/DeadlineList.h"
#include "core/rpcs/transport/LocalAuth.h"
#include "core/rpcs/transport/ServerStream.h"

#include <QHash>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <google/protobuf/message.h>

class HttpClient;
class ConnectStream;

// Connect calls with the binary codec over one HTTP client: unary calls
// ("application/proto") and server streams ("application/connect+proto"),
// always POST, no compression, through the interceptors in order. Service
// clients call unary<Response>(path, request) and serverStream<Response>(…).
//
// Every unary call has a time limit: the one given with the call, else the
// one of an enclosing withUnaryTimeLimit (UnaryTimeLimit.h), else the
// transport's own for that path (limitFor), else 120 s, far above any healthy
// answer on loopback. Past it the exchange and its connection are dropped and
// the call fails with noAnswerError(<method>, limit) (TaskTimeLimit.h); nothing
// is sent again.
class ConnectTransport {
public:
    static constexpr int kDefaultUnaryTimeLimitMs = 120'000;
    struct CallOptions {
        std::optional<int> timeLimitMs;
    };

    // The limit of a unary call by its path.
    using LimitFor = std::function<int(const QString &path)>;

    // A trailing "/" of baseUrl is dropped.
    ConnectTransport(const QString &baseUrl, std::shared_ptr<HttpClient> http,
                     std::vector<ConnectInterceptor> interceptors = defaultInterceptors(), LimitFor limitFor = {});

    static std::vector<ConnectInterceptor> defaultInterceptors();

    const QString &baseUrl() const { return state_->baseUrl; }

    // The serialized answer of a unary call. Throws ConnectError or TransportError.
    QCoro::Task<QByteArray> unaryRaw(const QString &path, QByteArray request, CallOptions options = {}) const;

    // A stream of serialized messages; the call starts on listen().
    ServerStream<QByteArray> serverStreamRaw(const QString &path, QByteArray request) const;

    template <class Response>
    QCoro::Task<Response> unary(const QString &path, const google::protobuf::Message &request,
                                CallOptions options = {}) const {
        return decodeAnswer<Response>(unaryRaw(path, encode(request), options));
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

    // Sets the limit withUnaryTimeLimit applies; gives the one it replaces.
    static std::optional<int> swapScopedTimeLimit(std::optional<int> limitMs);

    static QByteArray encode(const google::protobuf::Message &message);
    // With the program's decode rules (ProtoDecode); throws ProtoDecodeError.
    static void decode(google::protobuf::Message &message, const QByteArray &bytes);

    struct State {
        QString baseUrl;
        std::shared_ptr<HttpClient> http;
        std::vector<ConnectInterceptor> interceptors;
        LimitFor limitFor;
        // Each path's url, parsed and encoded once (a client calls a few
        // dozen paths, some every second). Only the event loop's thread
        // touches it.
        struct Target {
            QUrl url;
            QByteArray encoded;
        };
        mutable QHash<QString, Target> targets;
        // The interceptors each bound to the step after it, built once:
        // chain[i] runs interceptor i, chain.back() sends. Each step points
        // at this state, which every call holds while it runs.
        std::vector<ConnectNext> chain;
        // The unary calls' time limits, on one timer.
        std::shared_ptr<DeadlineList> deadlines = DeadlineList::create();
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
