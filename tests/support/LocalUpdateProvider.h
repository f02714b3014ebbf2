#pragma once

#include "core/providers/updates/UpdateProvider.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/TestCertificate.h"

#include <memory>

// An update provider that reads its releases and install scripts from server
// (over TLS that trusts only cert), ends nothing and starts nothing, with a
// shutdown that does nothing.
inline std::shared_ptr<UpdateProvider> localUpdateProvider(const LocalHttpServer &server, const TestCertificate &cert,
                                                           std::shared_ptr<Logger> log) {
    UpdateProvider::Options o;
    o.releaseHost = server.baseUrl();
    o.sourceRawBase = server.baseUrl() + QStringLiteral("/src/");
    o.http.tls = cert.clientTls();
    o.exit = [](int) {};
    o.startDetached = [](const QString &, QString *) { return false; };
    return std::make_shared<UpdateProvider>(
        std::move(log), []() -> QCoro::Task<void> { co_return; }, o);
}
