#pragma once

#include "core/classes/NetworkExtensions.h"
#include "core/interfaces/EnforcerRPC.h"

#include <QString>
#include <QStringList>

// The enforcer as this application reaches it: through the orchestrator's
// endpoint, whose JSON paths forward the enforcer's services. Carries the
// enforcer's connection state and tells its command line as the settings
// give it (for the chain settings dialog; nothing is started with it).
class EnforcerLive : public EnforcerRPC {
    Q_OBJECT
public:
    // port: the orchestrator's instance port.
    explicit EnforcerLive(qint64 port, QObject *parent = nullptr);

    const QString host = QStringLiteral("127.0.0.1");
    const qint64 port;

    // "http://127.0.0.1:<port>"
    QString baseUrl() const;

    // The sixteen "<service>/<method>" paths the console offers, a new list each time.
    QStringList getMethods() const override;
    // Posts body unchanged to one of getMethods()'s paths and gives the 200
    // answer's body. Any other path is refused without a request
    // (std::invalid_argument); another status fails with "Request failed: "
    // and the answer's body.
    QCoro::Task<QString> callRAW(QString method, QString body) override;
    // The enforcer holds no wallet balance of its own: always (0, 0).
    QCoro::Task<std::pair<double, double>> balance() override;
    // The enforcer configuration's command line (or the defaults for the
    // network), then the descriptor's extra arguments whose keys it does not
    // set (a one-shot "--wallet-seed-file" included).
    QCoro::Task<QStringList> binaryArgs() override;
    // A start with "--wallet-seed-file" spends it: the descriptor drops it.
    void onStartedWith(const QStringList &args) override;

    // The public mainnet Esplora endpoint of the default arguments.
    static QString mainnetEsploraUrl();

private:
    QStringList defaultCliArgs(BitcoinNetwork network) const;
};
