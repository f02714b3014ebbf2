#pragma once

#include "core/rpcs/transport/HttpClient.h"

#include <deque>
#include <exception>
#include <functional>
#include <variant>
#include <vector>

// An HTTP client that records each request and answers it with the next canned
// response (or failure), on the next turn of the event loop.
class CannedHttpClient : public HttpClient {
public:
    void answer(HttpResponse response) { answers_.push_back(std::move(response)); }
    void fail(std::exception_ptr error) { answers_.push_back(error); }
    using Answer = std::variant<HttpResponse, std::exception_ptr>;
    // Answers every request that no canned answer is left for.
    std::function<Answer(const HttpRequest &)> responder;

    std::shared_ptr<HttpExchange> start(HttpRequest request) override;
    void close() override { ++closed; }

    std::vector<HttpRequest> requests;
    int closed = 0;

private:
    std::deque<std::variant<HttpResponse, std::exception_ptr>> answers_;
};
