#pragma once

#include "tests/support/Polling.h"

#include <QFile>
#include <QProcess>
#include <QString>
#include <QTcpSocket>

// Python's web server on a loopback port: another program holding the
// daemon's port. Its request log (a file: a full pipe would stall it) counts
// what is sent to it.
class WebServerOnPort {
public:
    // Whether something listens on the loopback port now.
    static bool accepts(int port) {
        QTcpSocket socket;
        socket.connectToHost(QStringLiteral("127.0.0.1"), quint16(port));
        return socket.waitForConnected(200);
    }

    // With no log, its requests are not kept.
    explicit WebServerOnPort(QString log = QString()) : log_(std::move(log)) {}
    ~WebServerOnPort() { stop(); }

    // Starts it on the port; whether it listens there.
    bool start(int port) {
        process_.setStandardOutputFile(QProcess::nullDevice());
        process_.setStandardErrorFile(log_.isEmpty() ? QProcess::nullDevice() : log_);
        process_.start(QStringLiteral("python3"),
                       {QStringLiteral("-u"), QStringLiteral("-m"), QStringLiteral("http.server"),
                        QString::number(port), QStringLiteral("--bind"), QStringLiteral("127.0.0.1")});
        return process_.waitForStarted(10'000) && pollUntil([&] { return accepts(port); }, 20'000);
    }

    qint64 pid() const { return process_.processId(); }

    // Every request it read, one line each in its log.
    int requests() const {
        QFile file(log_);
        if (!file.open(QIODevice::ReadOnly)) return 0;
        return int(file.readAll().count("HTTP/"));
    }

    void stop() {
        if (process_.state() == QProcess::NotRunning) return;
        process_.kill();
        process_.waitForFinished(10'000);
    }

private:
    QString log_;
    QProcess process_;
};
