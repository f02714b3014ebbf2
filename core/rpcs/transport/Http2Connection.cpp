/*
 * Runs nghttp2 over a TCP socket so that many exchanges share one connection. submit() queues
 * requests until onConnected() has a session; startStream() then registers them with nghttp2 and
 * flush() writes what nghttp2 has to send. Received bytes go through nghttp2_session_mem_recv(),
 * whose callbacks update streams_ and put deliveries in pending_; runPending() calls the exchanges
 * once parsing is over. Timers send PINGs while streams are live and close the connection when
 * none are left. Either fail() or finishClose() ends it, and the Closed state keeps that from
 * happening twice.
 */
#include "core/rpcs/transport/Http2Connection.h"

#include <atomic>

#include "core/rpcs/transport/DaemonOwner.h"
#include "core/rpcs/transport/Http2Exchange.h"
#include "core/rpcs/transport/TransportError.h"
#include "core/utils/Clock.h"

#include <QNetworkProxy>
#include <QTcpSocket>

#include <nghttp2/nghttp2.h>

namespace {
// The receive window, 16 * 1024 * 1024 = 16777216 bytes, used both for a single stream and for the
// whole connection. It bounds what the peer may send before it gets a window update.
constexpr int32_t kWindowBytes = 16 * 1024 * 1024;

std::exception_ptr transportError(const QString &text) { return std::make_exception_ptr(TransportError(text)); }

// Request headers that HTTP/2 forbids or sets itself.
bool isConnectionSpecific(const QByteArray &name) {
    // An exact match on lower-case names. startStream() leaves these out; the host travels in
    // :authority instead.
    return name == "connection" || name == "host" || name == "keep-alive" || name == "proxy-connection" ||
           name == "transfer-encoding" || name == "upgrade" || name == "te";
}
} // namespace

// nghttp2's C callbacks; user_data is the connection.
struct Http2Callbacks {
    static Http2Connection *self(void *p) { return static_cast<Http2Connection *>(p); }

    // Called for one header field at a time. Until headDone is set a field belongs to the answer's
    // head, after that to the trailers. Late fields of a stream no longer in streams_, such as a
    // cancelled one, are ignored.
    static int onHeader(nghttp2_session *, const nghttp2_frame *frame, const uint8_t *name, size_t namelen,
                        const uint8_t *value, size_t valuelen, uint8_t, void *user) {
        if (frame->hd.type != NGHTTP2_HEADERS) return 0;
        auto it = self(user)->streams_.find(frame->hd.stream_id);
        if (it == self(user)->streams_.end()) return 0;
        auto &s = it->second;
        const QByteArray n(reinterpret_cast<const char *>(name), qsizetype(namelen));
        const QByteArray v(reinterpret_cast<const char *>(value), qsizetype(valuelen));
        if (s.headDone) {
            s.trailers.add(n, v);
        } else if (n == ":status") {
            s.status = v.toInt();
            // An informational answer (1xx) is followed by the real one.
            if (s.status < 200) s.headers = HttpHeaders();
        } else if (!n.startsWith(':')) {
            s.headers.add(n, v);
        }
        return 0;
    }

    static int onFrameRecv(nghttp2_session *, const nghttp2_frame *frame, void *user) {
        Http2Connection *c = self(user);
        switch (frame->hd.type) {
        case NGHTTP2_HEADERS:
        case NGHTTP2_DATA: {
            auto it = c->streams_.find(frame->hd.stream_id);
            if (it == c->streams_.end()) return 0;
            auto &s = it->second;
            // The head is finished at the end of a HEADERS frame with a final status: a 103 leaves
            // headDone false, the 200 after it sets it. A further HEADERS frame on the stream then
            // carries trailers.
            if (frame->hd.type == NGHTTP2_HEADERS && !s.headDone && s.status >= 200) {
                s.headDone = true;
                QPointer<Http2Exchange> ex = s.exchange;
                c->pending_.push_back([ex, status = s.status, headers = s.headers] {
                    if (ex) ex->deliverHead(status, headers);
                });
            }
            // A HEADERS frame can end the stream too, so an answer without a body queues its head
            // and its end from the same frame, in that order.
            if (frame->hd.flags & NGHTTP2_FLAG_END_STREAM) {
                s.endReceived = true;
                QPointer<Http2Exchange> ex = s.exchange;
                c->pending_.push_back([ex, trailers = s.trailers] {
                    if (ex) ex->deliverEnd(trailers);
                });
            }
            break;
        }
        case NGHTTP2_PING:
            if (frame->hd.flags & NGHTTP2_FLAG_ACK)
                c->pending_.push_back([p = QPointer(c)] {
                    if (p) p->onPingAck();
                });
            break;
        case NGHTTP2_GOAWAY:
            // Recorded at once rather than through pending_, because nghttp2 closes the streams
            // the peer refused right after this call, and onStreamClose() reads both fields to
            // choose its text.
            c->goawayReceived_ = true;
            c->goawayError_ = frame->goaway.error_code;
            c->pending_.push_back([p = QPointer(c), code = frame->goaway.error_code] {
                if (p) p->onGoaway(code);
            });
            break;
        default: break;
        }
        return 0;
    }

    // Copies the bytes, since the delivery runs from pending_ after nghttp2's call has returned.
    static int onDataChunk(nghttp2_session *, uint8_t, int32_t streamId, const uint8_t *data, size_t len, void *user) {
        auto it = self(user)->streams_.find(streamId);
        if (it == self(user)->streams_.end()) return 0;
        QPointer<Http2Exchange> ex = it->second.exchange;
        self(user)->pending_.push_back([ex, bytes = QByteArray(reinterpret_cast<const char *>(data), qsizetype(len))] {
            if (ex) ex->deliverBody(bytes);
        });
        return 0;
    }

    // Takes the stream out of the map and detaches its exchange. If END_STREAM was seen,
    // deliverEnd() is already queued and no error follows, whatever the code. Otherwise the
    // exchange gets an error even for NO_ERROR, as its answer was cut short.
    static int onStreamClose(nghttp2_session *, int32_t streamId, uint32_t errorCode, void *user) {
        Http2Connection *c = self(user);
        auto it = c->streams_.find(streamId);
        if (it == c->streams_.end()) return 0;
        QPointer<Http2Exchange> ex = it->second.exchange;
        const bool complete = it->second.endReceived;
        c->streams_.erase(it);
        if (ex) ex->connection_ = nullptr;
        if (!complete) {
            QString text;
            if (errorCode == NGHTTP2_REFUSED_STREAM && c->goawayReceived_) {
                text = c->goawayError_ == NGHTTP2_NO_ERROR
                           ? QStringLiteral("http/2 connection is finishing: the stream was refused")
                           : Http2Connection::goawayText(c->goawayError_);
            } else {
                text = Http2Connection::streamResetText(errorCode);
            }
            c->pending_.push_back([ex, text] {
                if (ex) ex->deliverError(transportError(text));
            });
        }
        c->pending_.push_back([p = QPointer(c)] {
            if (p) p->streamEnded();
        });
        return 0;
    }

    // nghttp2 pulls the request body through this while it is sending, up to length bytes a call.
    // A 40000-byte body with a length of 16384 goes out as 16384, 16384 and 7232 bytes, the last
    // with EOF. An empty body returns 0 with EOF at once, which ends the request.
    static ssize_t readBody(nghttp2_session *, int32_t streamId, uint8_t *buf, size_t length, uint32_t *flags,
                            nghttp2_data_source *, void *user) {
        auto it = self(user)->streams_.find(streamId);
        if (it == self(user)->streams_.end()) {
            *flags |= NGHTTP2_DATA_FLAG_EOF;
            return 0;
        }
        auto &s = it->second;
        const size_t n = std::min(length, size_t(s.body.size() - s.sent));
        memcpy(buf, s.body.constData() + s.sent, n);
        s.sent += qsizetype(n);
        if (s.sent == s.body.size()) {
            *flags |= NGHTTP2_DATA_FLAG_EOF;
            s.body.clear();
            s.sent = 0;
        }
        return ssize_t(n);
    }
};

Http2Connection::Http2Connection(const QString &host, quint16 port)
    : host_(host), port_(port), socket_(new QTcpSocket(this)), pingTimer_(new Timer(this)), ackTimer_(new Timer(this)),
      idleTimer_(new Timer(this)) {
    pingTimer_->setSingleShot(true);
    // The keep-alive ping goes out with the other whole-second timers (the
    // balance poll, the streams' watchdogs), up to a second before its time.
    pingTimer_->setEarlyOnWholeSecond(true);
    ackTimer_->setSingleShot(true);
    idleTimer_->setSingleShot(true);
    connect(pingTimer_, &Timer::timeout, this, &Http2Connection::sendPing);
    connect(ackTimer_, &Timer::timeout, this, &Http2Connection::onPingTimeout);
    connect(idleTimer_, &Timer::timeout, this, &Http2Connection::onIdle);

    // A direct connection, so that the peer address checked in onConnected() is the daemon's and
    // not a proxy's.
    socket_->setProxy(QNetworkProxy::NoProxy);
    connect(socket_, &QTcpSocket::connected, this, &Http2Connection::onConnected);
    connect(socket_, &QTcpSocket::readyRead, this, &Http2Connection::onReadyRead);
    connect(socket_, &QTcpSocket::disconnected, this, &Http2Connection::onSocketGone);
    // A broken connection can raise both errorOccurred and disconnected. fail() cuts the socket's
    // signals, so the first to arrive decides the error text.
    connect(socket_, &QTcpSocket::errorOccurred, this, &Http2Connection::onSocketGone);
    socket_->connectToHost(host, port);
}

Http2Connection::~Http2Connection() {
    // Takes a PING that is still unanswered out of the process-wide count.
    setPingOutstanding(false);
    if (session_) nghttp2_session_del(session_);
}

namespace {
std::atomic<int> gOutstandingPings{0};
} // namespace

int Http2Connection::outstandingPings() { return gOutstandingPings.load(); }

// The shared count moves only when the flag changes, so repeated calls, as from fail() and then
// the destructor, cannot subtract one PING twice.
void Http2Connection::setPingOutstanding(bool outstanding) {
    if (outstanding == pingOutstanding_) return;
    pingOutstanding_ = outstanding;
    gOutstandingPings += outstanding ? 1 : -1;
}

QTcpSocket *Http2Connection::socket() const { return socket_; }

// Code 8, for example, gives "http/2 stream closed with error code CANCEL (0x8)".
QString Http2Connection::streamResetText(quint32 errorCode) {
    return QStringLiteral("http/2 stream closed with error code %1 (0x%2)")
        .arg(QString::fromLatin1(nghttp2_http2_strerror(errorCode)))
        .arg(errorCode, 0, 16);
}

QString Http2Connection::goawayText(quint32 errorCode) {
    return QStringLiteral("http/2 connection is being forcefully terminated: GOAWAY with error code %1 (0x%2)")
        .arg(QString::fromLatin1(nghttp2_http2_strerror(errorCode)))
        .arg(errorCode, 0, 16);
}

// The interval runs from the later of opening and last PING acknowledgement: opened at 1000 ms and
// acknowledged at 5000 ms, it counts from 5000. Other received data does not move it. While still
// connecting the answer is false, so the request simply joins the queue.
bool Http2Connection::needsPingBeforeReuse() const {
    if (state_ != State::Open) return false;
    const qint64 confirmed = std::max(openedAt_, lastAckAt_);
    return Clock::instance().elapsedMs() - confirmed > kPingIntervalMs;
}

void Http2Connection::onConnected() {
    socket_->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    // Nothing, the queued requests' tokens included, goes out before the
    // daemon's socket is known to be this user's.
    if (auto refusal = DaemonOwner::refusal(socket_->peerAddress(), socket_->peerPort(), socket_->localPort())) {
        fail(*refusal);
        return;
    }
    nghttp2_session_callbacks *cb = nullptr;
    nghttp2_session_callbacks_new(&cb);
    nghttp2_session_callbacks_set_on_header_callback(cb, &Http2Callbacks::onHeader);
    nghttp2_session_callbacks_set_on_frame_recv_callback(cb, &Http2Callbacks::onFrameRecv);
    nghttp2_session_callbacks_set_on_data_chunk_recv_callback(cb, &Http2Callbacks::onDataChunk);
    nghttp2_session_callbacks_set_on_stream_close_callback(cb, &Http2Callbacks::onStreamClose);
    // The last argument becomes the callbacks' user pointer. The session keeps its own copy of the
    // callback table, so cb can be deleted right after.
    const int rv = nghttp2_session_client_new(&session_, cb, this);
    nghttp2_session_callbacks_del(cb);
    if (rv != 0) {
        fail(QStringLiteral("http/2 session could not be created: %1").arg(QString::fromLatin1(nghttp2_strerror(rv))));
        return;
    }
    const nghttp2_settings_entry settings[] = {
        {NGHTTP2_SETTINGS_ENABLE_PUSH, 0},
        {NGHTTP2_SETTINGS_INITIAL_WINDOW_SIZE, uint32_t(kWindowBytes)},
    };
    nghttp2_submit_settings(session_, NGHTTP2_FLAG_NONE, settings, std::size(settings));
    // The SETTINGS entry covers single streams. The connection's own window (stream 0) has to be
    // raised separately, or it would stay at 65535 bytes and hold back all streams together.
    nghttp2_session_set_local_window_size(session_, NGHTTP2_FLAG_NONE, 0, kWindowBytes);
    state_ = State::Open;
    openedAt_ = Clock::instance().elapsedMs();
    // Moved out first, because startStream() can report an error to an exchange, and a call back
    // from there must not change the list being walked.
    auto queued = std::move(queued_);
    queued_.clear();
    for (auto &q : queued) {
        if (q.exchange) startStream(q.exchange, std::move(q.request));
    }
    flush();
    // If the queued exchanges are all gone by now, no stream will start or stop the idle timer, so
    // it is started here.
    if (streams_.empty() && state_ == State::Open) idleTimer_->start(kIdleCloseMs);
}

// The exchange learns its connection before the state is looked at, so one that waits in queued_
// is attached too. When the request is turned down, it is detached again before the error is
// delivered.
void Http2Connection::submit(Http2Exchange *exchange, HttpRequest request) {
    exchange->connection_ = this;
    switch (state_) {
    case State::Connecting: queued_.push_back({exchange, std::move(request)}); return;
    case State::Open:
        startStream(exchange, std::move(request));
        flush();
        return;
    case State::Finishing:
    case State::Closed:
        exchange->connection_ = nullptr;
        exchange->deliverError(transportError(QStringLiteral("http/2 connection is finishing")));
        return;
    }
}

void Http2Connection::startStream(Http2Exchange *exchange, HttpRequest request) {
    QByteArray path = request.url.path(QUrl::FullyEncoded).toLatin1();
    if (path.isEmpty()) path = "/";
    if (request.url.hasQuery()) path += '?' + request.url.query(QUrl::FullyEncoded).toLatin1();
    const QByteArray authority = host_.toLatin1() + ':' + QByteArray::number(port_);
    const QByteArray length = QByteArray::number(request.body.size());

    std::vector<std::pair<QByteArray, QByteArray>> fields;
    // HTTP/2 requires the names starting with a colon to come before the ordinary ones. The length
    // is taken from the body itself, so a content-length set by the caller is dropped.
    fields.emplace_back(":method", request.method);
    fields.emplace_back(":scheme", "http");
    fields.emplace_back(":authority", authority);
    fields.emplace_back(":path", path);
    for (const auto &[name, value] : request.headers.entries()) {
        if (!isConnectionSpecific(name) && name != "content-length") fields.emplace_back(name, value);
    }
    fields.emplace_back("content-length", length);
    std::vector<nghttp2_nv> nva;
    nva.reserve(fields.size());
    for (auto &[n, v] : fields) {
        // The entries point into fields, which must stay alive and unchanged until
        // nghttp2_submit_request() has copied them.
        nva.push_back({reinterpret_cast<uint8_t *>(n.data()), reinterpret_cast<uint8_t *>(v.data()), size_t(n.size()),
                       size_t(v.size()), NGHTTP2_NV_FLAG_NONE});
    }
    nghttp2_data_provider body{};
    body.read_callback = &Http2Callbacks::readBody;
    // This sends nothing yet. The body is pulled during a later flush(), and by then the stream
    // must be in streams_, or readBody() would end the request without its body. So the callers
    // flush after startStream() returns.
    const int32_t id = nghttp2_submit_request(session_, nullptr, nva.data(), nva.size(), &body, nullptr);
    if (id < 0) {
        exchange->connection_ = nullptr;
        exchange->deliverError(transportError(
            QStringLiteral("http/2 request could not be sent: %1").arg(QString::fromLatin1(nghttp2_strerror(id)))));
        return;
    }
    Stream s;
    s.exchange = exchange;
    s.body = std::move(request.body);
    streams_.emplace(id, std::move(s));
    exchange->streamId_ = id;
    idleTimer_->stop();
    // A running timer is left alone, so a steady flow of new streams cannot put the PING off. If a
    // PING is outstanding, onPingAck() starts the timer again.
    if (!pingTimer_->isActive() && !pingOutstanding_) pingTimer_->start(kPingIntervalMs);
}

// Withdraws an exchange from queued_, or from streams_ with a RST_STREAM. The stream is erased
// before nghttp2 closes it, so onStreamClose() finds nothing and reports no error; that is why
// streamEnded() is called directly at the end.
void Http2Connection::cancel(Http2Exchange *exchange) {
    const qint32 id = exchange->streamId_;
    exchange->connection_ = nullptr;
    queued_.erase(
        std::remove_if(queued_.begin(), queued_.end(), [&](const Queued &q) { return q.exchange == exchange; }),
        queued_.end());
    auto it = streams_.find(id);
    if (id <= 0 || it == streams_.end()) return;
    streams_.erase(it);
    if (session_ && state_ != State::Closed) {
        nghttp2_submit_rst_stream(session_, NGHTTP2_FLAG_NONE, id, NGHTTP2_CANCEL);
        // nghttp2 must not be asked to send from inside its receive call. onReadyRead() flushes
        // once that call is over.
        if (!inRecv_) flush();
    }
    streamEnded();
}

// Once the last stream is gone the keep-alive stops and the idle countdown begins. In the
// Finishing state neither timer matters any more, and flush() does the closing.
void Http2Connection::streamEnded() {
    if (!streams_.empty() || state_ != State::Open) return;
    pingTimer_->stop();
    idleTimer_->start(kIdleCloseMs);
}

void Http2Connection::onReadyRead() {
    if (!session_) {
        socket_->readAll();
        return;
    }
    const QByteArray data = socket_->readAll();
    inRecv_ = true;
    const ssize_t rv =
        nghttp2_session_mem_recv(session_, reinterpret_cast<const uint8_t *>(data.constData()), size_t(data.size()));
    inRecv_ = false;
    QPointer<Http2Connection> self(this);
    // What was parsed before a protocol error is still delivered, since rv is looked at
    // afterwards. A handler may destroy this connection, hence the check that follows.
    runPending();
    if (!self) return;
    if (rv < 0) {
        fail(QStringLiteral("http/2 protocol_error: %1").arg(QString::fromLatin1(nghttp2_strerror(int(rv)))));
        return;
    }
    // Also sends what nghttp2 queued by itself while parsing, such as SETTINGS and PING
    // acknowledgements and window updates.
    flush();
}

// Moves the work out batch by batch, because a callback may add more, and goes on until none is
// left. The order is kept, so an exchange gets head, body and end as they arrived.
void Http2Connection::runPending() {
    QPointer<Http2Connection> self(this);
    while (!pending_.empty()) {
        auto work = std::move(pending_);
        pending_.clear();
        for (auto &f : work) {
            f();
            if (!self) return;
        }
    }
}

void Http2Connection::flush() {
    // The Closed check also guards socket_, which finishClose() sets to null.
    if (!session_ || state_ == State::Closed || inRecv_) return;
    QByteArray out;
    for (;;) {
        const uint8_t *data = nullptr;
        const ssize_t n = nghttp2_session_mem_send(session_, &data);
        if (n < 0) {
            fail(QStringLiteral("http/2 protocol_error: %1").arg(QString::fromLatin1(nghttp2_strerror(int(n)))));
            return;
        }
        if (n == 0) break;
        out.append(reinterpret_cast<const char *>(data), qsizetype(n));
    }
    // One write per turn: small frames must not wait for each other (or for Nagle).
    if (!out.isEmpty()) {
        socket_->write(out);
        // Send now rather than on the next turn of the event loop.
        socket_->flush();
    }
    // After a GOAWAY and the end of the last stream, nghttp2 wants neither to read nor to write,
    // and the connection can close.
    if (!nghttp2_session_want_read(session_) && !nghttp2_session_want_write(session_) && streams_.empty()) {
        finishClose();
    }
}

// If a PING is already under way, sendPing() does nothing and the callback shares that PING's
// result. onGoaway(), fail() and finishClose() answer waiting callbacks with false.
void Http2Connection::pingThen(std::function<void(bool)> callback) {
    if (state_ != State::Open) {
        callback(false);
        return;
    }
    pingWaiters_.push_back(std::move(callback));
    sendPing();
}

void Http2Connection::sendPing() {
    if (state_ != State::Open || pingOutstanding_) return;
    setPingOutstanding(true);
    pingTimer_->stop();
    nghttp2_submit_ping(session_, NGHTTP2_FLAG_NONE, nullptr);
    ackTimer_->start(kPingAckTimeoutMs);
    flush();
}

void Http2Connection::onPingAck() {
    if (!pingOutstanding_) return;
    setPingOutstanding(false);
    ackTimer_->stop();
    lastAckAt_ = Clock::instance().elapsedMs();
    // The next PING is timed from this acknowledgement, and only while streams are open; an idle
    // connection is left to idleTimer_.
    if (!streams_.empty() && state_ == State::Open) pingTimer_->start(kPingIntervalMs);
    settlePingWaiters(true);
}

void Http2Connection::onPingTimeout() {
    if (session_) {
        nghttp2_session_terminate_session(session_, NGHTTP2_CANCEL);
        const uint8_t *data = nullptr;
        // flush() could end the connection by itself here, and fail() would then return without
        // giving the timeout as the reason.
        for (ssize_t n; (n = nghttp2_session_mem_send(session_, &data)) > 0;)
            socket_->write(reinterpret_cast<const char *>(data), n);
    }
    fail(QStringLiteral("http/2 connection is being forcefully terminated: no PING acknowledgement within %1 s")
             .arg(kPingAckTimeoutMs / 1000));
}

void Http2Connection::settlePingWaiters(bool acknowledged) {
    // Taken out first, so that a callback which calls pingThen() again adds to a fresh list and
    // waits for its own result.
    auto waiters = std::move(pingWaiters_);
    pingWaiters_.clear();
    for (auto &w : waiters) w(acknowledged);
}

void Http2Connection::onIdle() {
    if (!streams_.empty() || state_ != State::Open) return;
    // Finish gracefully: GOAWAY, then close once it is written.
    state_ = State::Finishing;
    nghttp2_session_terminate_session(session_, NGHTTP2_NO_ERROR);
    flush();
    // flush() may already have closed the connection, in which case this returns at once.
    finishClose();
}

void Http2Connection::onGoaway(quint32 errorCode) {
    if (state_ == State::Closed) return;
    if (errorCode != NGHTTP2_NO_ERROR) {
        fail(goawayText(errorCode));
        return;
    }
    // Streams the peer accepted run to their end; no new ones go here.
    state_ = State::Finishing;
    pingTimer_->stop();
    idleTimer_->stop();
    // The waiters are sent elsewhere now, since this connection takes no new streams even if the
    // PING is still answered.
    settlePingWaiters(false);
    if (streams_.empty()) finishClose();
}

void Http2Connection::onSocketGone() {
    if (state_ == State::Closed) return;
    QString text;
    // A GOAWAY from the peer says more about the loss than the socket's own error, so it is tested
    // first.
    if (goawayReceived_ && goawayError_ != NGHTTP2_NO_ERROR) {
        text = goawayText(goawayError_);
    } else if (goawayReceived_) {
        text = QStringLiteral("http/2 connection is finishing: the peer closed the connection before the stream ended");
    } else if (socket_->error() == QAbstractSocket::ConnectionRefusedError) {
        text = QStringLiteral("Connection refused (%1:%2)").arg(host_).arg(port_);
    } else if (socket_->error() == QAbstractSocket::RemoteHostClosedError ||
               socket_->error() == QAbstractSocket::UnknownSocketError) {
        // Qt reports a reset and an orderly close alike.
        text = QStringLiteral("http/2 connection closed by the peer (Connection reset or closed)");
    } else {
        text = QStringLiteral("http/2 connection failed: %1").arg(socket_->errorString());
    }
    fail(text);
}

void Http2Connection::fail(const QString &text) { fail(TransportError(text)); }

// Ends the connection at once and gives the same error to streams and queued requests. The state
// becomes Closed before any outside code runs, so a handler that calls submit(), flush() or fail()
// on this connection cannot revive it or end it again.
void Http2Connection::fail(const TransportError &error) {
    if (state_ == State::Closed) return;
    state_ = State::Closed;
    pingTimer_->stop();
    ackTimer_->stop();
    idleTimer_->stop();
    setPingOutstanding(false);
    // The exchanges are collected before the containers are cleared, and through QPointer, because
    // one handler may destroy another exchange on the list.
    std::vector<QPointer<Http2Exchange>> victims;
    for (auto &[id, s] : streams_) victims.push_back(s.exchange);
    for (auto &q : queued_) victims.push_back(q.exchange);
    streams_.clear();
    queued_.clear();
    // Must come before abort(), which can emit disconnected and would lead back into
    // onSocketGone().
    socket_->disconnect(this);
    socket_->abort();
    QPointer<Http2Connection> self(this);
    emit closed();
    deleteLater();
    for (auto &ex : victims) {
        if (!ex) continue;
        ex->connection_ = nullptr;
        ex->deliverError(std::make_exception_ptr(error));
    }
    // Last, so that a waiter which places its request again finds this connection already Closed.
    if (self) settlePingWaiters(false);
}

// The quiet end, for a connection with nothing left to serve. If streams or queued requests
// remain, it turns into fail() so that they get an error instead of waiting forever.
void Http2Connection::finishClose() {
    if (state_ == State::Closed) return;
    if (!streams_.empty() || !queued_.empty()) {
        fail(QStringLiteral("http/2 connection is finishing"));
        return;
    }
    state_ = State::Closed;
    pingTimer_->stop();
    ackTimer_->stop();
    idleTimer_->stop();
    socket_->disconnect(this);
    // The socket outlives the connection until the written GOAWAY is out.
    QTcpSocket *socket = socket_;
    socket->setParent(nullptr);
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    socket->disconnectFromHost();
    // With the socket already unconnected, the disconnected signal may never come, so it is
    // deleted here. A second deleteLater() does no harm.
    if (socket->state() == QAbstractSocket::UnconnectedState) socket->deleteLater();
    socket_ = nullptr;
    emit closed();
    settlePingWaiters(false);
    deleteLater();
}
