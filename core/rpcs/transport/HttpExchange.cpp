/*
 * Records an answer as the transport delivers it and resumes the coroutines waiting for it. Each
 * delivery updates the state first and calls wake() last, because a reader may let go of the last
 * owner there. Once finished_ is set, later deliveries are ignored, so the first end or error
 * wins.
 */
#include "core/rpcs/transport/HttpExchange.h"

#include "core/rpcs/transport/TransportError.h"

void HttpExchange::cancel() {
    if (finished_) return;
    abortTransfer();
    deliverError(std::make_exception_ptr(TransportError(QStringLiteral("request canceled"))));
}

void HttpExchange::deliverHead(int status, HttpHeaders headers) {
    if (finished_ || hasHead_) return;
    hasHead_ = true;
    status_ = status;
    headers_ = std::move(headers);
    wake();
}

void HttpExchange::deliverBody(QByteArrayView bytes) {
    if (finished_ || bytes.isEmpty()) return;
    body_.append(bytes.data(), bytes.size());
    wake();
}

void HttpExchange::deliverEnd(HttpHeaders trailers) {
    if (finished_) return;
    finished_ = true;
    trailers_ = std::move(trailers);
    wake();
}

void HttpExchange::deliverAnswer(int status, HttpHeaders headers, QByteArray body, HttpHeaders trailers) {
    if (finished_) return;
    if (!hasHead_) {
        hasHead_ = true;
        status_ = status;
        headers_ = std::move(headers);
    }
    body_.append(body);
    finished_ = true;
    trailers_ = std::move(trailers);
    wake();
}

void HttpExchange::deliverError(std::exception_ptr error) {
    if (finished_) return;
    finished_ = true;
    error_ = error;
    wake();
}

void HttpExchange::wake() {
    ++waking_;
    emit changed();
    // Taken out first: a resumed coroutine may wait again at once, and its handle must join
    // waiters_ for the next change, not the list being walked.
    auto waiters = std::move(waiters_);
    waiters_.clear();
    for (auto h : waiters) h.resume();
    // A reader may set off another delivery, so wake() can nest: going from 2 to 1 keeps the
    // object, and only the outermost call, reaching 0, deletes it.
    if (--waking_ == 0 && released_) delete this;
}

void HttpExchange::release(HttpExchange *exchange) {
    if (exchange->waking_ > 0) {
        exchange->released_ = true;
    } else {
        delete exchange;
    }
}

QCoro::Task<void> HttpExchange::waitForChange(std::shared_ptr<HttpExchange> exchange) {
    if (exchange->isFinished()) co_return;
    co_await ChangeAwaiter{exchange.get()};
}

QCoro::Task<void> HttpExchange::waitForHead(std::shared_ptr<HttpExchange> exchange) {
    while (!exchange->hasHead() && !exchange->isFinished()) {
        co_await ChangeAwaiter{exchange.get()};
    }
    // An error that comes after the head is not thrown here; it stays in error() for whoever reads
    // on.
    if (!exchange->hasHead() && exchange->error()) std::rethrow_exception(exchange->error());
}

QCoro::Task<HttpResponse> HttpExchange::readAll(std::shared_ptr<HttpExchange> exchange) {
    while (!exchange->isFinished()) {
        co_await ChangeAwaiter{exchange.get()};
    }
    co_return takeAnswer(*exchange);
}

HttpResponse HttpExchange::takeAnswer(HttpExchange &exchange) {
    if (exchange.error()) std::rethrow_exception(exchange.error());
    HttpResponse response;
    response.status = exchange.status();
    response.headers = exchange.headers();
    // Moves the body out, so a second call would return an empty one.
    response.body = exchange.takeBody();
    response.trailers = exchange.trailers();
    return response;
}
