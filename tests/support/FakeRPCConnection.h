#pragma once

#include "core/interfaces/RPCConnection.h"

#include <QStringList>
#include <utility>

// A per-daemon connection for page tests: its state is set with setState(),
// its boot arguments are the given ones and its balance is zero.
class FakeRPCConnection : public RPCConnection {
public:
    explicit FakeRPCConnection(BinaryType type, QStringList args = {}) : RPCConnection(type), args_(std::move(args)) {}
    QCoro::Task<std::pair<double, double>> balance() override { co_return std::pair<double, double>{0, 0}; }
    QCoro::Task<QStringList> binaryArgs() override { co_return QStringList(args_); }

private:
    QStringList args_;
};
