/*
 * Runs Connect calls over an HttpClient: each call passes through a chain of interceptors to
 * send(), which starts the HTTP exchange and checks status, compression and media type. Unary
 * calls run under a deadline and return the whole body; a ConnectStream takes over the open
 * exchange and drains it into handlers. The call's context is the link for cancelling: send()
 * stores the exchange there, and a deadline or cancel() sets the flags and cancels that exchange.
 * The chain's steps hold a plain pointer to the State, so each call must keep the State alive
 * while it runs.
 */
#include "core/rpcs/transport/ConnectTransport.h"

#include "core/rpcs/transport/ConnectCodec.h"
#include "core/rpcs/transport/ConnectStream.h"
#include "core/rpcs/transport/HttpClient.h"
#include "core/rpcs/transport/ProtoDecode.h"
#include "core/rpcs/transport/TaskTimeLimit.h"
#include "core/rpcs/transport/TransportError.h"
#include "core/utils/Clock.h"

namespace {
constexpr const char *kUnaryType = "application/proto";
constexpr const char *kStreamType = "application/connect+proto";

// The media type of a content-type value, without its parameters; a view into it.
QByteArrayView mediaType(const QByteArray &contentType) {
    QByteArrayView type(contentType);
    // "Application/Proto; charset=utf-8" is cut to "Application/Proto", which the caller accepts
    // because it ignores case.
    if (const qsizetype semicolon = type.indexOf(';'); semicolon >= 0) type.truncate(semicolon);
    return type.trimmed();
}

// The error of an answer of another media type than `expected`, if it is one.
// Every answer passes here: it compares in place and builds a text only for a failure.
std::optional<ConnectError> wrongMediaType(const HttpHeaders &headers, const char *expected) {
    // Held in a local because the view returned by mediaType() points into it. A missing header
    // becomes an empty type and is refused.
    const QByteArray contentType = headers.value("content-type").value_or(QByteArray());
    const QByteArrayView type = mediaType(contentType);
    if (type.compare(expected, Qt::CaseInsensitive) == 0) return std::nullopt;
    return ConnectError(
        ConnectCode::unknown,
        QStringLiteral("unexpected content type \"%1\"").arg(QString::fromLatin1(type.toByteArray().toLower())));
}

// No compression was offered, so none may come back.
void checkIdentity(const HttpHeaders &headers, const char *header) {
    const std::optional<QByteArray> value = headers.value(header);
    if (!value) return;
    const QByteArrayView encoding = QByteArrayView(*value).trimmed();
    if (!encoding.isEmpty() && encoding.compare("identity", Qt::CaseInsensitive) != 0) {
        throw ConnectError(ConnectCode::internal,
                           QStringLiteral("server sent compression \"%1\", which was not offered")
                               .arg(QString::fromLatin1(encoding.toByteArray().toLower())));
    }
}

HttpRequest toHttp(const ConnectTransport::State &state, const ConnectCall &call) {
    HttpRequest request;
    auto target = state.targets.constFind(call.path);
    if (target == state.targets.constEnd()) {
        // Bounded by the paths in use; a caller of ever new paths starts over.
        if (state.targets.size() >= 256) state.targets.clear();
        const QUrl url(state.baseUrl + call.path);
        target = state.targets.insert(call.path, {url, url.toEncoded()});
    }
    request.url = target->url;
    request.encodedUrl = target->encoded;
    request.headers = call.headers;
    request.body = call.body;
    return request;
}

// Shared by every unary call: a copy is a reference, and the token's
// header is added to it without a lookup of names.
const HttpHeaders &unaryHeaders() {
    // Built on first use and never changed afterwards; a call that sets more headers does so on
    // its own copy.
    static const HttpHeaders headers = [] {
        HttpHeaders h;
        h.set("content-type", kUnaryType);
        h.set("connect-protocol-version", "1");
        return h;
    }();
    return headers;
}

// The innermost step of every call: one HTTP exchange, checked.
QCoro::Task<ConnectReply> send(const ConnectTransport::State *state, ConnectCall call) {
    auto context = call.context;
    // A cancel that came while an interceptor was still waiting found no exchange to stop and
    // could only set the flag, so it is honoured here before anything is sent.
    if (context->cancelled) throw TransportError(QStringLiteral("request canceled"));
    auto exchange = state->http->start(toHttp(*state, call));
    // Stored before the first suspension, so that a deadline or cancel() firing during the wait
    // can reach the exchange.
    context->exchange = exchange;
    ConnectReply reply;
    // A change need not be the end of the answer, so the state is tested again after each wake-up.
    if (!call.isStream) {
        while (!exchange->isFinished()) co_await exchange->nextChange();
        reply.response = HttpExchange::takeAnswer(*exchange);
        // The status comes before the media type: an error body is JSON and would otherwise be
        // reported as a wrong content type.
        if (reply.response.status != 200) {
            throw ConnectCodec::errorFromUnaryBody(reply.response.status, reply.response.body);
        }
        checkIdentity(reply.response.headers, "content-encoding");
        if (auto wrong = wrongMediaType(reply.response.headers, kUnaryType)) throw *wrong;
        co_return reply;
    }
    co_await HttpExchange::waitForHead(exchange);
    if (exchange->status() != 200) {
        // Streams answer errors in their end-of-stream message; a status other
        // than 200 comes from before the call was accepted.
        const HttpResponse whole = co_await HttpExchange::readAll(exchange);
        throw ConnectCodec::errorFromUnaryBody(whole.status, whole.body);
    }
    checkIdentity(exchange->headers(), "connect-content-encoding");
    if (auto wrong = wrongMediaType(exchange->headers(), kStreamType)) {
        // The body is still coming and nobody will read it once this throws.
        exchange->cancel();
        throw *wrong;
    }
    reply.response.status = exchange->status();
    reply.response.headers = exchange->headers();
    reply.exchange = exchange;
    co_return reply;
}

QCoro::Task<QByteArray> unaryCall(std::shared_ptr<const ConnectTransport::State> state, ConnectCall call, int limitMs) {
    const auto context = call.context;
    const QString path = call.path;
    // The two flags do different work: cancelled stops a send that has not started yet, while
    // timedOut tells the code below which error to report. The callback holds only the context,
    // not the State.
    const DeadlineList::Id deadline = state->deadlines->add(limitMs, [context] {
        context->timedOut = true;
        context->cancelled = true;
        if (context->exchange) context->exchange->cancel();
    });
    std::exception_ptr failure;
    try {
        ConnectReply reply = co_await state->chain.front()(std::move(call));
        state->deadlines->remove(deadline);
        // A reply that arrives although the limit has passed is dropped, and the call goes on to
        // fail with the time-limit error.
        if (!context->timedOut) co_return reply.response.body;
    } catch (...) {
        // Kept rather than rethrown at once, because cancelling the exchange at the deadline can
        // itself raise an error, and the time limit must win over it.
        failure = std::current_exception();
    }
    state->deadlines->remove(deadline);
    if (context->timedOut) {
        // The last path segment names the method: "/pkg.Service/Get" gives "Get".
        throw noAnswerError(path.section(QLatin1Char('/'), -1), limitMs);
    }
    // failure is set here, since a reply within the limit has already returned.
    std::rethrow_exception(failure);
}

thread_local std::optional<int> t_scopedLimitMs;
} // namespace

ConnectTransport::ConnectTransport(const QString &baseUrl, std::shared_ptr<HttpClient> http,
                                   std::vector<ConnectInterceptor> interceptors, LimitFor limitFor) {
    auto state = std::make_shared<State>();
    state->limitFor = std::move(limitFor);
    state->baseUrl = baseUrl.endsWith(QLatin1Char('/')) ? baseUrl.chopped(1) : baseUrl;
    state->http = std::move(http);
    state->interceptors = std::move(interceptors);
    // The steps capture a plain pointer because a shared one, stored inside the State it owns,
    // would keep that State alive forever. chain[i + 1] is looked up when the step runs, so it
    // need not exist yet. With one interceptor, chain[0] runs it and chain[1] sends.
    const State *bound = state.get();
    for (size_t i = 0; i < bound->interceptors.size(); ++i) {
        state->chain.push_back(
            [bound, i](ConnectCall call) { return bound->interceptors[i](std::move(call), bound->chain[i + 1]); });
    }
    state->chain.push_back([bound](ConnectCall call) { return send(bound, std::move(call)); });
    state_ = state;
}

std::vector<ConnectInterceptor> ConnectTransport::defaultInterceptors() {
    std::vector<ConnectInterceptor> list;
    list.push_back(&LocalAuth::interceptor);
    return list;
}

QCoro::Task<QByteArray> ConnectTransport::unaryRaw(const QString &path, QByteArray request, CallOptions options) const {
    ConnectCall call;
    call.path = path;
    call.headers = unaryHeaders();
    call.body = std::move(request);
    // Read here, in the caller's own turn, so a scoped limit counts even if it is swapped back
    // before the answer comes. With 500 in the options and 2000 in scope, 500 applies.
    const int limitMs = options.timeLimitMs.value_or(
        t_scopedLimitMs.value_or(state_->limitFor ? state_->limitFor(path) : kDefaultUnaryTimeLimitMs));
    return unaryCall(state_, std::move(call), limitMs);
}

std::optional<int> ConnectTransport::swapScopedTimeLimit(std::optional<int> limitMs) {
    return std::exchange(t_scopedLimitMs, limitMs);
}

ServerStream<QByteArray> ConnectTransport::serverStreamRaw(const QString &path, QByteArray request) const {
    auto state = state_;
    return ServerStream<QByteArray>([state, path, request](ServerStream<QByteArray>::Handlers h) {
        // Every listen() builds a new stream and so sends the request again. The running coroutine
        // has its own reference, so the stream object can outlive the listener's handle.
        auto stream = std::make_shared<ConnectStream>(state, path, request, std::move(h));
        stream->start();
        // The listener's handle: releasing the last copy cancels the call, so
        // no handler can outlive the object it points into.
        return std::shared_ptr<StreamSubscription>(stream.get(), [stream](StreamSubscription *) { stream->cancel(); });
    });
}

QByteArray ConnectTransport::encode(const google::protobuf::Message &message) {
    QByteArray bytes;
    // ByteSizeLong() also caches the sizes that the serializer below relies on, so it must run
    // first, with no change to the message in between.
    bytes.resize(qsizetype(message.ByteSizeLong()));
    message.SerializeWithCachedSizesToArray(reinterpret_cast<uint8_t *>(bytes.data()));
    return bytes;
}

void ConnectTransport::decode(google::protobuf::Message &message, const QByteArray &bytes) {
    ProtoDecode::into(message, bytes);
}

ConnectStream::ConnectStream(std::shared_ptr<const ConnectTransport::State> transport, QString path, QByteArray request,
                             ServerStream<QByteArray>::Handlers handlers)
    : transport_(std::move(transport)), handlers_(std::move(handlers)) {
    call_.path = std::move(path);
    call_.isStream = true;
    call_.headers.set("content-type", kStreamType);
    call_.headers.set("connect-protocol-version", "1");
    call_.body = ConnectCodec::envelope(request);
}

// The task is dropped, but the coroutine goes on and its self parameter keeps the stream alive.
// The stream must already be owned by a shared_ptr.
void ConnectStream::start() { run(shared_from_this()); }

void ConnectStream::cancel() {
    if (over_) return;
    // Set before the exchange is cancelled, so that run() finds it when it wakes and calls no
    // handler.
    over_ = true;
    call_.context->cancelled = true;
    if (auto exchange = call_.context->exchange) exchange->cancel();
}

void ConnectStream::fail(std::exception_ptr error) {
    if (over_) return;
    // Marked first, so an onError that releases the listener's handle meets a cancel() that does
    // nothing, and no second error is reported.
    over_ = true;
    if (auto exchange = call_.context->exchange) exchange->cancel();
    if (handlers_.onError) handlers_.onError(error);
}

bool ConnectStream::drain(const std::shared_ptr<HttpExchange> &exchange) {
    try {
        reader_.append(exchange->takeBody());
        while (auto envelope = reader_.next()) {
            if (envelope->isCompressed()) {
                throw ConnectError(ConnectCode::internal,
                                   QStringLiteral("received a compressed message, but compression was not offered"));
            }
            if (envelope->isEndStream()) {
                if (auto error = ConnectCodec::endStreamError(envelope->data)) throw *error;
                // Set before onDone, so an exception thrown by that handler is not reported as a
                // stream failure as well.
                over_ = true;
                exchange->cancel();
                if (handlers_.onDone) handlers_.onDone();
                return true;
            }
            if (handlers_.onData) handlers_.onData(envelope->data);
            // The handler may have cancelled the stream; envelopes still buffered are then not
            // delivered.
            if (over_) return true;
        }
    } catch (...) {
        fail(std::current_exception());
        return true;
    }
    // Looked at only after the whole envelopes are delivered, so frames that came just before a
    // failure are not lost. An HTTP end without an end-of-stream message is a failure too.
    if (exchange->isFinished()) {
        if (exchange->error()) {
            fail(exchange->error());
        } else {
            fail(std::make_exception_ptr(
                ConnectError(ConnectCode::unknown,
                             reader_.hasPartial() ? QStringLiteral("stream ended inside a message")
                                                  : QStringLiteral("stream ended without an end-of-stream message"))));
        }
        return true;
    }
    return false;
}

QCoro::Task<void> ConnectStream::run(std::shared_ptr<ConnectStream> self) {
    ConnectReply reply;
    std::exception_ptr failure;
    try {
        reply = co_await self->transport_->chain.front()(self->call_);
    } catch (...) {
        failure = std::current_exception();
    }
    // Comes before the failure check, so that the error a cancel causes never reaches the
    // listener.
    if (self->over_) co_return;
    if (failure) {
        self->fail(failure);
        co_return;
    }
    auto exchange = reply.exchange;
    // The interceptor may have sent a second request; follow the one answered.
    self->call_.context->exchange = exchange;
    // Drains before it waits, because body bytes may have arrived together with the headers.
    while (!self->drain(exchange)) {
        co_await HttpExchange::waitForChange(exchange);
        if (self->over_) co_return;
    }
}
