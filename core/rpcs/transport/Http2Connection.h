#pragma once

#include "core/rpcs/transport/TransportError.h"

#include "core/rpcs/transport/HttpMessage.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <map>
#include <vector>

class QTcpSocket;
class Timer;
class Http2Exchange;
struct nghttp2_session;

// One cleartext HTTP/2 connection (prior knowledge) driven on the event loop:
// a QTcpSocket feeding an nghttp2 client session. It keeps itself alive with
// PINGs while streams are open and closes itself after a minute without
// streams. It deletes itself once closed; holders keep a QPointer.
class Http2Connection : public QObject {
    Q_OBJECT
public:
    static constexpr int kPingIntervalMs = 20'000;
    static constexpr int kPingAckTimeoutMs = 10'000;
    static constexpr int kIdleCloseMs = 60'000;

    enum class State { Connecting, Open, Finishing, Closed };

    Http2Connection(const QString &host, quint16 port);
    ~Http2Connection() override;

    State state() const { return state_; }
    // New streams may be placed here.
    bool acceptsStreams() const { return state_ == State::Connecting || state_ == State::Open; }
    // Open, but no PING has confirmed the peer for a while: check before reuse.
    bool needsPingBeforeReuse() const;
    int openStreams() const { return int(streams_.size()); }
    // PINGs sent and not yet acknowledged, over every connection of the process
    // (tests that drive a fake clock wait for it to reach 0 before moving on).
    static int outstandingPings();

    // Sends a PING (unless one is on its way) and calls back once with whether
    // it was acknowledged. An unacknowledged PING terminates the connection.
    void pingThen(std::function<void(bool acknowledged)> callback);

    // Places a request; its answer feeds the exchange until the stream ends.
    void submit(Http2Exchange *exchange, HttpRequest request);
    // The exchange is no longer interested: reset its stream with CANCEL.
    void cancel(Http2Exchange *exchange);

    // Text of the error a reset stream ends with.
    static QString streamResetText(quint32 errorCode);
    static QString goawayText(quint32 errorCode);

    // The socket under the connection (tests read its local port); null once closed.
    QTcpSocket *socket() const;

signals:
    void closed();

private:
    struct Stream {
        QPointer<Http2Exchange> exchange;
        QByteArray body;
        qsizetype sent = 0;
        int status = 0;
        bool headDone = false;
        bool endReceived = false;
        HttpHeaders headers;
        HttpHeaders trailers;
    };
    struct Queued {
        QPointer<Http2Exchange> exchange;
        HttpRequest request;
    };

    friend struct Http2Callbacks;

    void onConnected();
    void onReadyRead();
    void onSocketGone();
    void startStream(Http2Exchange *exchange, HttpRequest request);
    void streamEnded();
    void sendPing();
    void onPingAck();
    void onPingTimeout();
    void onIdle();
    void onGoaway(quint32 errorCode);
    void flush();
    void runPending();
    // Ends the connection, failing every stream and queued request with text.
    void fail(const QString &text);
    void fail(const TransportError &error);
    void finishClose();
    void settlePingWaiters(bool acknowledged);

    QString host_;
    quint16 port_;
    QTcpSocket *socket_;
    nghttp2_session *session_ = nullptr;
    State state_ = State::Connecting;
    std::map<qint32, Stream> streams_;
    std::vector<Queued> queued_;
    // Deliveries collected inside nghttp2's callbacks, run once it returns, so
    // that readers reacting to them may call back into the session.
    std::vector<std::function<void()>> pending_;
    bool inRecv_ = false;

    Timer *pingTimer_;
    Timer *ackTimer_;
    Timer *idleTimer_;
    void setPingOutstanding(bool outstanding);
    bool pingOutstanding_ = false;
    std::vector<std::function<void(bool)>> pingWaiters_;
    qint64 openedAt_ = 0;
    qint64 lastAckAt_ = 0;
    bool goawayReceived_ = false;
    quint32 goawayError_ = 0;
};
