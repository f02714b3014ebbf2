/*
 * Has the openssl program make a fresh key and self-signed certificate, then loads both into
 * memory for a test's server. clientTls() builds the client side, whose list of roots holds that
 * certificate and nothing else.
 */
#include "tests/support/TestCertificate.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <stdexcept>

namespace {
QByteArray readFile(const QString &path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error("cannot read " + path.toStdString());
    return f.readAll();
}
} // namespace

TestCertificate::TestCertificate() {
    // The key and certificate files live only as long as this constructor runs: both are read into
    // members before the folder goes.
    QTemporaryDir dir;
    const QString key = dir.filePath(QStringLiteral("key.pem"));
    const QString cert = dir.filePath(QStringLiteral("cert.pem"));
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("ec"),
                   QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
                   QStringLiteral("-keyout"), key, QStringLiteral("-out"), cert, QStringLiteral("-days"),
                   QStringLiteral("2"), QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"),
                   QStringLiteral("-addext"), QStringLiteral("subjectAltName=IP:127.0.0.1,DNS:") + kHostName});
    // A missing openssl program fails here too, since waitForFinished() answers false for a
    // process that never started.
    if (!openssl.waitForFinished(30'000) || openssl.exitCode() != 0) {
        throw std::runtime_error("openssl failed: " + openssl.readAllStandardError().toStdString());
    }
    certificate_ = QSslCertificate(readFile(cert), QSsl::Pem);
    key_ = QSslKey(readFile(key), QSsl::Ec, QSsl::Pem);
    // isNull() catches files that were read but did not parse.
    if (certificate_.isNull() || key_.isNull()) throw std::runtime_error("openssl wrote no usable certificate");
}

QSslConfiguration TestCertificate::clientTls() const {
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    QList<QSslCertificate> roots;
    roots << certificate_;
    config.setCaCertificates(roots);
    return config;
}
