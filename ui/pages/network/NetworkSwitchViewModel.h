#pragma once

#include "core/classes/BaseViewModel.h"
#include "core/classes/NetworkExtensions.h"
#include "orchestrator/v1/bitcoin_conf.pb.h"

#include <QString>
#include <memory>
#include <optional>
#include <vector>

#include <qcoro/qcorotask.h>

class BitcoinConfProvider;
class Logger;

// The network switch page's state: the chosen network option, whether a
// switch runs and the last switch error. It follows the Bitcoin configuration
// provider, so options that arrive late show up, and it asks the page to
// close once the configured network supports sidechains, whenever that
// happens (a switch of ours, or one that settles later).
class NetworkSwitchViewModel : public BaseViewModel {
    Q_OBJECT
public:
    using NetworkOption = orchestrator::v1::NetworkOption;
    static inline const QString kDefaultId = QStringLiteral("signet");
    static inline const QString kErrorPrefix = QStringLiteral("Error switching network: ");
    static inline const QString kUnchanged = QStringLiteral("the network did not change");

    // BitcoinConfProvider is required.
    explicit NetworkSwitchViewModel(QObject *parent = nullptr);

    // The daemon's options that can run sidechains, in its order.
    std::vector<NetworkOption> options() const;
    const QString &selectedId() const { return selectedId_; }
    // The selected id when an option has it (or there is none), else the first option's.
    QString effectiveNetworkId() const;
    // A choice of an option; an empty id is ignored.
    void select(const QString &id);
    // The display name of the configured network.
    QString currentNetworkName() const;
    bool switching() const { return switching_; }
    const std::optional<QString> &error() const { return error_; }
    // The configured network is Yssel, signet or regtest: the page is done.
    bool networkSupportsSidechains() const;

    // Switches to the effective option; `context` is the page (it hosts the
    // data-folder prompt, and a switch it no longer waits for is declined).
    // Never throws: a failure becomes the error line.
    QCoro::Task<void> handleSwitch(QObject *context);

private:
    const std::shared_ptr<BitcoinConfProvider> conf_;
    const std::shared_ptr<Logger> log_;
    QString selectedId_ = kDefaultId;
    bool switching_ = false;
    std::optional<QString> error_;
};
