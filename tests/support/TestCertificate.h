#pragma once

#include "tests/support/LocalHttpServer.h"

#include <QSslConfiguration>

// A throw-away self-signed certificate for 127.0.0.1, made with openssl for
// one test. Only a client configuration built by clientTls() trusts it.
class TestCertificate {
public:
    TestCertificate(); // throws std::runtime_error when openssl fails

    LocalHttpServer::Tls serverTls() const { return {certificate_, key_}; }
    // The default configuration with this certificate as the only trusted root.
    QSslConfiguration clientTls() const;
    const QSslCertificate &certificate() const { return certificate_; }

private:
    QSslCertificate certificate_;
    QSslKey key_;
};
