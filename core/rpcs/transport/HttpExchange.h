#pragma once

#include "core/rpcs/transport/HttpMessage.h"

#include <QObject>
#include <coroutine>
#include <exception>
#include <memory>
#include <vector>

#include <qcoro/qcorotask.h>

// One request and its answer as it arrives: the status and headers, then the
// body in pieces, then the end (with trailers) or an error. Every change
// emits changed(); readers take the body as it comes.
class HttpExchange : public QObject {
    Q_OBJECT
    // Resumes the coroutines waiting for a change, directly: QCoro's signal
    // awaiter resumes through queued events and would run once per emission.
    struct ChangeAwaiter {
        HttpExchange *exchange;
        bool await_ready() const noexcept { return exchange->isFinished(); }
        void await_suspend(std::coroutine_handle<> h) { exchange->waiters_.push_back(h); }
        void await_resume() const noexcept {}
    };

public:
    explicit HttpExchange(QObject *parent = nullptr) : QObject(parent) {}

    bool hasHead() const { return hasHead_; }
    int status() const { return status_; }
    const HttpHeaders &headers() const { return headers_; }
    const HttpHeaders &trailers() const { return trailers_; }
    bool isFinished() const { return finished_; }
    // The failure that ended the exchange, or null.
    std::exception_ptr error() const { return error_; }

    // The body bytes received and not taken yet.
    QByteArray takeBody() { return std::exchange(body_, QByteArray()); }
    bool hasBody() const { return !body_.isEmpty(); }

    // Stops the exchange; it finishes with a "canceled" error.
    void cancel();

    // Awaitable helpers; the exchange is kept alive while they run.
    static QCoro::Task<void> waitForHead(std::shared_ptr<HttpExchange> exchange);
    static QCoro::Task<void> waitForChange(std::shared_ptr<HttpExchange> exchange);
    // Reads the whole answer; throws the exchange's error.
    static QCoro::Task<HttpResponse> readAll(std::shared_ptr<HttpExchange> exchange);
    // Gives the whole answer of a finished exchange; throws its error.
    static HttpResponse takeAnswer(HttpExchange &exchange);

    // Owned through shared pointers. The last owner may let go while the
    // exchange wakes its readers (inside changed() or a resumed coroutine):
    // it is then deleted once the waking is over.
    template <class T, class... Args>
    static std::shared_ptr<T> make(Args &&...args) {
        return std::shared_ptr<T>(new T(std::forward<Args>(args)...), [](T *p) { release(p); });
    }

    // co_await exchange->nextChange(): resumes at the next change, at once
    // when finished. For a coroutine that holds the exchange and would rather
    // not start one of its own per wait.
    auto nextChange() { return ChangeAwaiter{this}; }

signals:
    void changed();

protected:
    // For implementations.
    void deliverHead(int status, HttpHeaders headers);
    void deliverBody(QByteArrayView bytes);
    void deliverEnd(HttpHeaders trailers = {});
    // A whole answer at once: head, body and end with one wake-up.
    void deliverAnswer(int status, HttpHeaders headers, QByteArray body, HttpHeaders trailers = {});
    void deliverError(std::exception_ptr error);
    // Drops the transfer below; called once by cancel().
    virtual void abortTransfer() = 0;

private:
    // Runs the readers; the last thing a delivery does, since the exchange may be gone after it.
    void wake();
    static void release(HttpExchange *exchange);

    std::vector<std::coroutine_handle<>> waiters_;
    int waking_ = 0;
    bool released_ = false;
    bool hasHead_ = false;
    int status_ = 0;
    HttpHeaders headers_;
    HttpHeaders trailers_;
    QByteArray body_;
    bool finished_ = false;
    std::exception_ptr error_;
};
