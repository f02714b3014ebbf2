#pragma once

#include "core/rpcs/transport/HttpClient.h"

#include <functional>
#include <memory>

// The three HTTP client factories of the Connect transports.

// A new keep-alive HTTP/1.1 client (idle timeout 300 s, connection timeout 30 s)
// that its owner closes.
std::shared_ptr<HttpClient> closableUnaryHttpClient();
// The same, for owners that never close it.
std::shared_ptr<HttpClient> unaryHttpClient();
// A new HTTP/2 client: one shared connection per origin, kept alive with PINGs.
std::shared_ptr<HttpClient> streamingHttpClient();

// Forwards every request to whichever client `current` gives at that moment, so
// swapping the current client redirects later calls without rebuilding transports.
class IndirectHttpClient : public HttpClient {
public:
    explicit IndirectHttpClient(std::function<std::shared_ptr<HttpClient>()> current) : current_(std::move(current)) {}
    std::shared_ptr<HttpExchange> start(HttpRequest request) override { return current_()->start(std::move(request)); }

private:
    std::function<std::shared_ptr<HttpClient>()> current_;
};
