/*
 * Holds the typed address and amount of a send form and passes provider changes on to the page. An
 * edit stores its text, runs formEdited and then notifies, so listeners see the form with its
 * error already reconsidered. Provider changes take another path: trackAll, then notifyIfChanged.
 */
#include "ui/pages/walletparts/SidechainFormViewModel.h"

#include "core/interfaces/SidechainRPC.h"
#include "core/providers/chain/AddressProvider.h"
#include "core/providers/chain/SidechainBalanceProvider.h"
#include "core/providers/chain/SidechainTransactionsProvider.h"
#include "core/utils/DecimalText.h"
#include "core/utils/Logger.h"
#include "core/utils/ServiceLocator.h"
#include "ui/pages/walletparts/SidechainFacts.h"

SidechainFormViewModel::SidechainFormViewModel(QObject *parent)
    : ChangeTrackingMixin(parent), rpc_(locator().get<SidechainRPC>()),
      balance_(locator().get<SidechainBalanceProvider>()),
      transactions_(locator().get<SidechainTransactionsProvider>()), addresses_(locator().get<AddressProvider>()) {}

void SidechainFormViewModel::followProviders() {
    const auto onChange = [this] {
        trackAll();
        notifyIfChanged();
    };
    listeners_ << connect(transactions_.get(), &ChangeNotifier::changed, this, onChange);
    listeners_ << connect(balance_.get(), &ChangeNotifier::changed, this, onChange);
    listeners_ << connect(addresses_.get(), &ChangeNotifier::changed, this, onChange);
    // The address card's error follows the connection.
    listeners_ << connect(rpc_.get(), &ChangeNotifier::changed, this, onChange);
}

void SidechainFormViewModel::setAddress(const QString &text) {
    if (text == address_) return;
    address_ = text;
    formEdited();
    notifyListeners();
}

void SidechainFormViewModel::setAmount(const QString &text) {
    amount_ = text;
    // Before the balance has loaded its 0.0 is no limit: the typed amount stays.
    if (balance_->initialized()) {
        // No value leaves the text as typed; a value replaces it, so amount_ can differ from what
        // the field shows.
        if (const std::optional<QString> capped = cappedAmountText(text, maxAmount())) amount_ = *capped;
    }
    formEdited();
    notifyListeners();
}

void SidechainFormViewModel::refuseForm(std::optional<QString> &shown, QString error) {
    // This copy lets mendFormError tell the form's own error from a text set by other means.
    refusal_ = error;
    shown = std::move(error);
    notifyListeners();
}

// An error also goes when its cause gives way to another one: if formError now names a different
// problem, the old text is cleared and the new one waits for the next press.
void SidechainFormViewModel::mendFormError(std::optional<QString> &shown) {
    // The node's words (another text) are left for the next press.
    if (!shown || shown != refusal_ || formError() == shown) return;
    shown.reset();
    refusal_.reset();
}

QString SidechainFormViewModel::sidechainName() const { return sidechainNameOf(*rpc_); }

QCoro::Task<void> SidechainFormViewModel::estimateSidechainFee() {
    return holdSidechainFeeOf(this, &sidechainFee_, rpc_, kFeeLimitMs);
}

void SidechainFormViewModel::dispose() {
    // Disconnecting comes first, so no provider change runs trackAll once the base class is
    // disposed.
    for (const auto &c : listeners_) disconnect(c);
    listeners_.clear();
    ChangeTrackingMixin::dispose();
}
