#pragma once

#include "core/rpcs/transport/HttpExchange.h"
#include "core/rpcs/transport/HttpMessage.h"

#include <functional>
#include <memory>

#include <qcoro/qcorotask.h>

// Cancellation shared by a call and the exchange it runs on: a stream's
// cancel, a unary call's time limit.
struct ConnectCallContext {
    bool cancelled = false;
    bool timedOut = false;
    std::shared_ptr<HttpExchange> exchange;
};

// One outgoing Connect call as an interceptor sees it.
struct ConnectCall {
    QString path;
    bool isStream = false;
    HttpHeaders headers;
    QByteArray body;
    std::shared_ptr<ConnectCallContext> context = std::make_shared<ConnectCallContext>();
};

// The checked answer: a unary call's whole response (status 200), or a
// stream's exchange whose headers arrived (status 200), its body still coming.
struct ConnectReply {
    HttpResponse response;
    std::shared_ptr<HttpExchange> exchange;
};

// Sending fails with ConnectError (the daemon's answer) or TransportError.
using ConnectNext = std::function<QCoro::Task<ConnectReply>(ConnectCall)>;
using ConnectInterceptor = std::function<QCoro::Task<ConnectReply>(ConnectCall, ConnectNext)>;
