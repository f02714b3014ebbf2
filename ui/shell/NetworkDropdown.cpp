/*
 * Shows the networks the configuration provider offers and switches between them. The provider is
 * the one source of the shown value: sync copies its options and current choice into the dropdown
 * on each change signal, and choose puts the current value back before asking for a swap. swap is
 * a coroutine that syncs again at its end, whether the change went through, was declined or
 * failed, as long as the widget still exists.
 */
#include "ui/shell/NetworkDropdown.h"

#include "core/providers/config/BitcoinConfProvider.h"
#include "core/providers/network/NetworkChangeDeclined.h"
#include "core/utils/Logger.h"
#include "ui/widgets/core/VeskActionErrors.h"
#include "ui/widgets/inputs/VeskDropdownButton.h"

#include <QHBoxLayout>
#include <QPointer>

NetworkDropdown::NetworkDropdown(std::shared_ptr<BitcoinConfProvider> conf, QWidget *parent)
    : VeskWidget(parent), conf_(std::move(conf)) {
    setObjectName(QStringLiteral("networkDropdown"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    dropdown_ = new VeskDropdownButton<QString>({}, std::nullopt, [this](QString id) { choose(id); });
    dropdown_->setAccessibleName(QStringLiteral("Network"));
    row->addWidget(dropdown_, 0, Qt::AlignVCenter);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    if (conf_) connect(conf_.get(), &ChangeNotifier::changed, &guard_, [this] { sync(); });
    sync();
}

void NetworkDropdown::sync() {
    if (!conf_) return;
    QList<VeskDropdownItem<QString>> items;
    for (const auto &option : conf_->cravelNetworkOptions())
        items.append(VeskDropdownItem<QString>(QString::fromStdString(option.display_name()),
                                               QString::fromStdString(option.id())));
    dropdown_->setItems(items);
    dropdown_->setValue(conf_->currentCravelOptionId());
}

void NetworkDropdown::choose(const QString &id) {
    if (!conf_) return;
    // The shown value stays the provider's until the provider itself changes.
    dropdown_->setValue(conf_->currentCravelOptionId());
    // switching_ lets one swap run at a time; a private configuration, or picking the current
    // network, starts none.
    if (conf_->hasPrivateConf() || switching_ || id == conf_->currentCravelOptionId()) return;
    VeskActionErrors::run(this, [this, id] { return swap(id); });
}

QCoro::Task<void> NetworkDropdown::swap(QString id) {
    QPointer<NetworkDropdown> self(this);
    switching_ = true;
    // This copy of the shared pointer keeps the provider alive across the co_await even if the
    // widget is deleted meanwhile.
    const auto conf = conf_;
    try {
        co_await conf->swapNetworkById(this, id);
    } catch (const NetworkChangeDeclined &declined) {
        // The person left the data-folder page without a folder: a choice,
        // not a failure. The dropdown goes back to the current network.
        Logger::fromLocator()->i(QStringLiteral("NetworkDropdown: ") + QString::fromStdString(declined.what()));
    } catch (...) {
        if (self) {
            self->switching_ = false;
            self->sync();
        }
        throw;
    }
    // Reached after a declined change as well as a completed one; with the widget gone there is no
    // member left to touch.
    if (!self) co_return;
    switching_ = false;
    sync();
}
