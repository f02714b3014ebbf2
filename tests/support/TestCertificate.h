#pragma once

#include "tests/support/LocalHttpServer.h"

#include <QSslConfiguration>

// A throw-away self-signed certificate for 127.0.0.1 and kHostName, made with
// openssl for one test. Only a client configuration built by clientTls() trusts
// it.
class TestCertificate {
public:
    // A name no resolver knows, for a client that reaches the server through a
    // proxy (a loopback address never goes through one).
    static inline const QString kHostName = QStringLiteral("endpoint.test");

    TestCertificate(); // throws std::runtime_error when openssl fails

    LocalHttpServer::Tls serverTls() const { return {certificate_, key_}; }
    // The default configuration with this certificate as the only trusted root.
    QSslConfiguration clientTls() const;
    const QSslCertificate &certificate() const { return certificate_; }

private:
    QSslCertificate certificate_;
    QSslKey key_;
};
