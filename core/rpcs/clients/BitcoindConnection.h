#pragma once

#include "core/interfaces/RPCConnection.h"

// Bitcoin Core as this application sees it: the connection state the
// orchestrator reports, and its command line as the settings give it (for the
// chain settings dialog; the orchestrator starts the node itself).
class BitcoindConnection : public RPCConnection {
    Q_OBJECT
public:
    explicit BitcoindConnection(QObject *parent = nullptr);

    // Node wallets are reached through the orchestrator: always fails.
    QCoro::Task<std::pair<double, double>> balance() override;
    // "-conf=<bitcoin.conf>" (the file reloaded first when it is missing),
    // then the descriptor's extra arguments, a "-reindex" request included.
    QCoro::Task<QStringList> binaryArgs() override;
    // A start with "-reindex" spends the descriptor's first reindex request.
    void onStartedWith(const QStringList &args) override;
};
