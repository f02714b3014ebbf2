/*
 * Ties an exchange to one stream of a connection that may go away first.
 */
#pragma once

#include "core/rpcs/transport/HttpExchange.h"
#include "core/rpcs/transport/LiveExchangeCount.h"

#include <QPointer>

class Http2Connection;

// One stream on an Http2Connection.
class Http2Exchange : public HttpExchange {
    Q_OBJECT
public:
    Http2Exchange() = default;
    ~Http2Exchange() override;

protected:
    void abortTransfer() override;

private:
    friend class Http2Connection;
    friend struct Http2Callbacks;
    // Turns null when the connection is deleted, so a late cancel is skipped.
    QPointer<Http2Connection> connection_;
    qint32 streamId_ = 0;
    LiveExchangeCount counted_;
};
