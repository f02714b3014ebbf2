#pragma once

#include "core/rpcs/transport/HttpExchange.h"

#include <memory>

// What a Connect transport sends its requests through. start() never throws:
// a failure arrives as the exchange's error.
class HttpClient {
public:
    virtual ~HttpClient() = default;
    virtual std::shared_ptr<HttpExchange> start(HttpRequest request) = 0;
    // Closing without force: calls in flight finish, idle connections close,
    // later calls fail. Clients that are never closed ignore it.
    virtual void close() {}
};
