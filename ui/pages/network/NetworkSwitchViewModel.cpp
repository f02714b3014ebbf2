/*
 * Keeps the chosen network id and carries out a switch to it through the configuration provider.
 * The provider's changes are passed on as this model's own notifications, so listeners read the
 * options and current name again. After the provider's call returns, a switch checks the
 * configured network itself, because a normal return does not prove that anything changed. The
 * switching flag admits one run at a time.
 */
#include "ui/pages/network/NetworkSwitchViewModel.h"

#include "core/providers/config/BitcoinConfProvider.h"
#include "core/rpcs/transport/ErrorClassification.h"
#include "core/utils/Logger.h"
#include "core/utils/SecretRedaction.h"
#include "core/utils/ServiceLocator.h"
#include "ui/routing/NetworkGuard.h"

#include <QPointer>

NetworkSwitchViewModel::NetworkSwitchViewModel(QObject *parent)
    : BaseViewModel(parent), conf_(locator().get<BitcoinConfProvider>()), log_(Logger::fromLocator()) {
    connect(conf_.get(), &ChangeNotifier::changed, this, [this] { notifyListeners(); });
}

std::vector<NetworkSwitchViewModel::NetworkOption> NetworkSwitchViewModel::options() const {
    return conf_->cravelNetworkOptions();
}

// With options A and B, a selected id of B gives B, and an id that neither has gives A.
// selectedId_ itself is left alone, so it takes effect again if its option turns up later.
QString NetworkSwitchViewModel::effectiveNetworkId() const {
    const std::vector<NetworkOption> all = options();
    if (all.empty()) return selectedId_;
    for (const NetworkOption &o : all)
        if (QString::fromStdString(o.id()) == selectedId_) return selectedId_;
    return QString::fromStdString(all.front().id());
}

void NetworkSwitchViewModel::select(const QString &id) {
    if (id.isEmpty() || id == selectedId_) return;
    selectedId_ = id;
    notifyListeners();
}

QString NetworkSwitchViewModel::currentNetworkName() const {
    return NetworkExtensions::toDisplayName(conf_->network());
}

bool NetworkSwitchViewModel::networkSupportsSidechains() const { return NetworkGuard::isAllowed(conf_->network()); }

QCoro::Task<void> NetworkSwitchViewModel::handleSwitch(QObject *context) {
    if (switching_) co_return;
    QPointer<NetworkSwitchViewModel> self(this);
    switching_ = true;
    error_.reset();
    notifyListeners();
    // These shared pointers keep the provider and the logger alive across the wait, even if this
    // model is destroyed meanwhile.
    const std::shared_ptr<BitcoinConfProvider> conf = conf_;
    const std::shared_ptr<Logger> log = log_;
    std::optional<QString> failure;
    try {
        // Each daemon call of the switch carries its own time limit; the
        // data-folder prompt waits for the user as long as the page is open.
        co_await conf->swapNetworkById(context, effectiveNetworkId());
        // With no capable option, a private configuration or a switch the
        // daemon accepted without carrying out, nothing changed.
        if (!NetworkGuard::isAllowed(conf->network())) failure = kUnchanged;
    } catch (...) {
        failure = redactSecrets(extractConnectException(std::current_exception()));
    }
    // Only locals are used between the wait and the check below, so a failure is logged even when
    // the model is gone.
    if (failure) log->w(QStringLiteral("NetworkSwitchPage: switch failed: ") + *failure);
    if (!self || isDisposed()) co_return;
    switching_ = false;
    if (failure) error_ = kErrorPrefix + *failure;
    notifyListeners();
}
