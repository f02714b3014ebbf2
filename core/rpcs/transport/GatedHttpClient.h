#pragma once

#include "core/rpcs/transport/HttpClient.h"

// Sends a request only where DaemonAdmission lets it go; elsewhere the
// exchange fails at once, without a connection.
class GatedHttpClient : public HttpClient {
public:
    explicit GatedHttpClient(std::shared_ptr<HttpClient> inner) : inner_(std::move(inner)) {}
    std::shared_ptr<HttpExchange> start(HttpRequest request) override;
    void close() override { inner_->close(); }

private:
    std::shared_ptr<HttpClient> inner_;
};
