#pragma once

#include "core/classes/ChangeNotifier.h"
#include "core/classes/ConnectionState.h"
#include "core/config/BinaryTables.h"

#include <QStringList>
#include <memory>
#include <tuple>
#include <utility>

#include <qcoro/qcorotask.h>

class Binary;
class Logger;
using BinaryPtr = std::shared_ptr<Binary>;

// The base of every per-daemon client (Bitcoin Core, the enforcer, the
// sidechain node): which daemon it speaks for and a mirror of that daemon's
// state as the orchestrator reports it. One writer sets the state through
// setState(), the backend state mirror (BackendStateSource), which others
// tell their facts; pages and providers read it and listen to changed(). One
// object per daemon for the whole process.
class RPCConnection : public ChangeNotifier {
    Q_OBJECT
public:
    explicit RPCConnection(BinaryType binaryType, QObject *parent = nullptr);

    BinaryType binaryType() const { return binaryType_; }

    const ConnectionState &state() const { return state_; }
    bool connected() const { return state_.connected; }
    bool windowOpen() const { return state_.windowOpen; }
    const QString &loadedWalletId() const { return state_.loadedWalletId; }
    bool hasExternalWallet() const { return state_.hasExternalWallet; }
    bool initializingBinary() const { return state_.initializingBinary; }
    bool stoppingBinary() const { return state_.stoppingBinary; }
    bool connectModeOnly() const { return state_.connectModeOnly; }
    const std::optional<QString> &connectionError() const { return state_.connectionError; }
    const std::optional<QString> &startupError() const { return state_.startupError; }

    // Copies every field of next and notifies listeners, unless nothing
    // differs. Says whether it did.
    bool setState(const ConnectionState &next);

    // The first descriptor of binaryType() in the binary provider's current
    // list. Throws StateError when there is none (or no provider).
    BinaryPtr binary() const;

    // The application logger from the service locator.
    std::shared_ptr<Logger> log() const;

    // The node wallet's (confirmed, unconfirmed) balance in whole coins.
    virtual QCoro::Task<std::pair<double, double>> balance() = 0;
    // balance() with a third, always zero, member; failures pass through.
    QCoro::Task<std::tuple<double, double, double>> balances();
    // The command-line arguments the daemon is to be started with. Reading
    // them changes nothing: the chain settings dialog shows them too.
    virtual QCoro::Task<QStringList> binaryArgs() = 0;
    // The daemon was started with args and stayed up: one-shot entries among
    // them (a reindex request, a wallet seed file) are spent now, and not
    // before, so a failed start keeps them for the next one.
    virtual void onStartedWith(const QStringList &args) { Q_UNUSED(args); }

private:
    const BinaryType binaryType_;
    ConnectionState state_;
};
