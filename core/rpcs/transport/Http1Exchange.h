#pragma once

#include "core/rpcs/transport/TransportError.h"

#include "core/rpcs/transport/Http1Client.h"
#include "core/rpcs/transport/HttpExchange.h"
#include "core/rpcs/transport/LiveExchangeCount.h"

#include <curl/curl.h>
#include <memory>
#include <optional>

class CurlMulti;

// One request on a libcurl easy handle. The answer is kept until curl says it
// is whole (its Content-Length or its last chunk arrived) and only then handed
// over; a connection that closes before that fails the exchange, so no reader
// ever sees a cut-short body.
class Http1Exchange : public HttpExchange {
    Q_OBJECT
public:
    // The most an answer's Content-Length reserves before its body arrives:
    // the largest message the Connect codec takes.
    static constexpr qint64 kMaxReservedBytes = 64 * 1024 * 1024;

    explicit Http1Exchange(std::shared_ptr<Http1Client::Pool> pool);
    ~Http1Exchange() override;

    // Hands the request to curl; a failure to set it up arrives as the exchange's error.
    void send(HttpRequest request);

    // The error of a transfer that curl ended with `code` (`osErrno`: the
    // socket's error). `answered`: some of the answer had arrived; `detail`:
    // curl's own text.
    static std::exception_ptr failure(CURLcode code, long osErrno, bool answered, const QString &detail,
                                      int connectTimeoutMs);
    static QString incompleteAnswerText();

protected:
    void abortTransfer() override;

private:
    static size_t onHeader(char *data, size_t size, size_t count, void *self);
    static size_t onBody(char *data, size_t size, size_t count, void *self);
    static int onConnected(void *self, char *peerIp, char *localIp, int peerPort, int localPort);
    // Reserves room for the Content-Length curl saw, capped; once per answer.
    void reserveAnnounced();
    void configure(const HttpRequest &request, bool freshHandle);
    void ended(CURLcode code);
    // Gives the easy handle back and tells the pool the call is over.
    void release();

    std::shared_ptr<Http1Client::Pool> pool_;
    std::shared_ptr<CurlMulti> multi_;
    CURL *easy_ = nullptr;
    std::shared_ptr<curl_slist> headerList_;
    QByteArray url_;
    QByteArray method_;
    QByteArray body_;
    char errorBuffer_[CURL_ERROR_SIZE] = {};

    // The answer as curl delivers it, handed over once whole.
    int status_ = 0;
    HttpHeaders headers_;
    HttpHeaders trailers_;
    bool headDone_ = false;
    bool answered_ = false;
    bool reserved_ = false;
    QByteArray answer_;
    std::optional<TransportError> refusal_;
    LiveExchangeCount counted_;
};
