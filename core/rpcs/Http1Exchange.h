#pragma once

#include "core/rpcs/HttpExchange.h"

#include <QNetworkReply>
#include <QPointer>
#include <functional>

class Timer;

// One request through Qt's network access manager.
class Http1Exchange : public HttpExchange {
    Q_OBJECT
public:
    Http1Exchange(QNetworkReply *reply, std::function<void()> onDone);
    ~Http1Exchange() override;

    // The text of a failed transfer, with the phrases the error classification knows.
    static QString transportErrorText(QNetworkReply::NetworkError error, const QString &detail);

protected:
    void abortTransfer() override;

private:
    void onMetaData();
    void onReadyRead();
    void onFinished();
    void done();

    QPointer<QNetworkReply> reply_;
    Timer *connectTimer_ = nullptr;
    bool timedOut_ = false;
    std::function<void()> onDone_;
};
