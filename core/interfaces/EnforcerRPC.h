#pragma once

#include "core/interfaces/RPCConnection.h"

#include <QStringList>

// The enforcer as the console sees it; registered under this type.
class EnforcerRPC : public RPCConnection {
    Q_OBJECT
public:
    using RPCConnection::RPCConnection;

    // "<fully qualified service>/<method>" for every method the console offers.
    virtual QStringList getMethods() const = 0;
    // One call of such a method with its parameters as JSON text; the answer text.
    virtual QCoro::Task<QString> callRAW(QString method, QString params) = 0;
};
