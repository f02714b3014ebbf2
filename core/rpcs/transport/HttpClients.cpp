/*
 * Builds the clients of the Connect transports: every call makes a new HTTP/1.1 or HTTP/2 client
 * and wraps it in a GatedHttpClient of its own.
 */
#include "core/rpcs/transport/HttpClients.h"

#include "core/rpcs/transport/GatedHttpClient.h"
#include "core/rpcs/transport/Http1Client.h"
#include "core/rpcs/transport/Http2Client.h"

std::shared_ptr<HttpClient> closableUnaryHttpClient() {
    return std::make_shared<GatedHttpClient>(std::make_shared<Http1Client>());
}

std::shared_ptr<HttpClient> unaryHttpClient() {
    return std::make_shared<GatedHttpClient>(std::make_shared<Http1Client>());
}

std::shared_ptr<HttpClient> streamingHttpClient() {
    return std::make_shared<GatedHttpClient>(std::make_shared<Http2Client>());
}
