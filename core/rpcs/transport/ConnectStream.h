#pragma once

#include "core/rpcs/transport/ConnectCodec.h"
#include "core/rpcs/transport/ConnectTransport.h"

// One server-stream call: sends the enveloped request through the
// interceptors, then cuts the answer into messages until the end-of-stream
// message. A handler that throws (a message that does not decode) fails the
// stream. Cancelling drops the HTTP/2 stream (RST_STREAM CANCEL).
class ConnectStream : public StreamSubscription, public std::enable_shared_from_this<ConnectStream> {
public:
    ConnectStream(std::shared_ptr<const ConnectTransport::State> transport, QString path, QByteArray request,
                  ServerStream<QByteArray>::Handlers handlers);
    void start();
    void cancel() override;

private:
    static QCoro::Task<void> run(std::shared_ptr<ConnectStream> self);
    // Delivers every whole envelope; returns true when the stream is over.
    bool drain(const std::shared_ptr<HttpExchange> &exchange);
    void fail(std::exception_ptr error);

    std::shared_ptr<const ConnectTransport::State> transport_;
    ConnectCall call_;
    ServerStream<QByteArray>::Handlers handlers_;
    ConnectCodec::EnvelopeReader reader_;
    bool over_ = false;
};
