/*
 * Joins the overview's figures with the form that sends coins on the sidechain. Balances,
 * transactions and the receive address are read straight from the providers, and trackAll records
 * their values under fixed names for the change tracker. A send goes from executeSendOnSidechain,
 * which checks the form and holds the sending state, to doSidechainSend, which makes the RPC call
 * and starts the refreshes. Both are coroutines that may outlive the model, so they work on local
 * copies after a wait and check a guarded pointer before touching members.
 */
#include "ui/pages/walletparts/OverviewTabViewModel.h"

#include "core/formats/Ticker.h"
#include "core/interfaces/SidechainRPC.h"
#include "core/providers/chain/AddressProvider.h"
#include "core/providers/chain/SidechainBalanceProvider.h"
#include "core/providers/chain/SidechainTransactionsProvider.h"
#include "core/rpcs/transport/TaskTimeLimit.h"
#include "core/utils/Async.h"
#include "core/utils/DecimalText.h"
#include "core/utils/Logger.h"
#include "core/utils/ServiceLocator.h"
#include "ui/pages/walletparts/SidechainFacts.h"
#include "ui/pages/walletparts/TrackedTransactions.h"
#include "ui/widgets/dialogs/VeskDialogs.h"

#include <QPointer>
#include <QWidget>

OverviewTabViewModel::OverviewTabViewModel(QObject *parent) : SidechainFormViewModel(parent) {
    initChangeTracker();
    // Records the starting values before the providers are followed, once the tracker exists.
    trackAll();
    // Runs detached; as long as no fee is set, formError refuses a send.
    detach(estimateSidechainFee(), "OverviewTabViewModel.estimateSidechainFee");
    followProviders();
}

double OverviewTabViewModel::balance() const { return balance_->balance(); }

double OverviewTabViewModel::pendingBalance() const { return balance_->pendingBalance(); }

bool OverviewTabViewModel::balanceInitialized() const { return balance_->initialized(); }

const std::vector<CoreTransaction> &OverviewTabViewModel::transactions() const { return transactions_->transactions(); }

std::optional<QString> OverviewTabViewModel::receiveAddress() const { return addresses_->sidechainAddress(); }

std::optional<QString> OverviewTabViewModel::receiveError() const {
    // While disconnected, an address error is withheld and none is reported.
    if (!allConnected()) return std::nullopt;
    return addresses_->sidechainAddressError();
}

bool OverviewTabViewModel::allConnected() const { return rpc_->connected(); }

QString OverviewTabViewModel::ticker() const { return activeTicker().symbol; }

std::optional<double> OverviewTabViewModel::sendAmount() const { return parseDecimal(amount_); }

double OverviewTabViewModel::maxAmount() const {
    // An unknown fee counts as zero here, and pending coins are left out. With a balance of 0.5
    // and a fee of 0.6 the result is 0, not -0.1.
    const double max = balance() - sidechainFee_.value_or(0.0);
    return max < 0 ? 0.0 : max; // NaN stays NaN
}

// Validates, sends, then shows the result. Every failure ends up as text in sendError_ rather than
// as an exception, and the sending flag is cleared on success and failure alike if the model still
// exists.
QCoro::Task<void> OverviewTabViewModel::executeSendOnSidechain(QWidget *context) {
    QPointer<OverviewTabViewModel> self(this);
    QPointer<QWidget> shown(context);
    const auto log = log_;
    sendError_.reset();
    if (std::optional<QString> invalid = formError()) {
        refuseForm(sendError_, *invalid);
        co_return;
    }
    // formError has already established that the amount parses, so it can be dereferenced below.
    // Both values are copied here, so editing the fields during the send does not alter what is
    // sent or reported.
    const std::optional<double> amount = sendAmount();
    const QString address = address_.trimmed();
    if (!shown) co_return;
    isSending_ = true;
    notifyListeners();
    std::optional<QString> failure;
    try {
        const QString txid = co_await doSidechainSend(address, *amount);
        if (!self) co_return;
        // The dialog needs a living parent widget; without one, both the dialog and the clearing
        // of the fields are skipped.
        if (shown) {
            const QString title = QStringLiteral("You sent ") + shortestDecimal(*amount) + QLatin1Char(' ') +
                                  self->ticker() + QStringLiteral(" to ") + address;
            co_await VeskDialogs::successDialog(shown, title, QStringLiteral("TXID: ") + txid);
            // The model may have gone while the dialog was awaited, so it is checked again before
            // the fields are cleared.
            if (!self) co_return;
            self->address_.clear();
            self->amount_.clear();
        }
    } catch (...) {
        // Uses the local logger, since the model may no longer exist; the message is kept aside
        // and stored only after the check below.
        log->e(QStringLiteral("Send failed"), std::current_exception());
        failure = LogError(std::current_exception()).text;
    }
    if (!self) co_return;
    if (failure) self->sendError_ = failure;
    self->isSending_ = false;
    self->notifyListeners();
}

// Returns the first problem found, in the order amount, fee, address; none means the form can be
// sent. An address of blanks alone counts as empty.
std::optional<QString> OverviewTabViewModel::formError() const {
    if (!sendAmount()) return QStringLiteral("Please enter a valid amount");
    if (!sidechainFee_) return QStringLiteral("Could not calculate network fee");
    if (address_.trimmed().isEmpty()) return QStringLiteral("Please enter a destination address");
    return std::nullopt;
}

// Takes its arguments by value so they live in the coroutine while it waits. Members are read only
// before the wait; afterwards the local copies serve.
QCoro::Task<QString> OverviewTabViewModel::doSidechainSend(QString address, double amount) {
    const auto rpc = rpc_;
    const auto log = log_;
    const auto balance = balance_;
    const auto transactions = transactions_;
    log->i(QStringLiteral("doing sidechain withdrawal: ") + shortestDecimal(amount) + QLatin1Char(' ') + ticker() +
           QStringLiteral(" to ") + address + QStringLiteral(" with ") + shortestDecimal(sidechainFee_.value_or(0)) +
           QStringLiteral(" SC fee"));
    try {
        const auto send = [rpc, address, amount] { return rpc->sideSend(address, amount); };
        const QString txid = co_await withTimeLimit(kSendLimitMs, QStringLiteral("sideSend"), send);
        // Both refreshes are detached, so the txid is returned without waiting for them, and a
        // failing refresh does not turn a completed send into an error.
        detach(balance->fetch(), "SidechainBalanceProvider.fetch");
        detach(transactions->fetch(), "SidechainTransactionsProvider.fetch");
        co_return txid;
    } catch (...) {
        log->e(QStringLiteral("Could not execute withdrawal"), std::current_exception());
        // Rethrown so that executeSendOnSidechain can show the failure in the form.
        throw;
    }
}

void OverviewTabViewModel::trackAll() {
    track(QStringLiteral("balance"), balance());
    track(QStringLiteral("pendingBalance"), pendingBalance());
    track(QStringLiteral("transactions"), trackedTransactions(transactions()));
    const std::optional<QString> address = receiveAddress();
    // A missing address is recorded as an invalid QVariant, which keeps it distinct from an empty
    // string.
    track(QStringLiteral("receiveAddress"), address ? QVariant(*address) : QVariant());
    track(QStringLiteral("allConnected"), allConnected());
    track(QStringLiteral("balanceInitialized"), balanceInitialized());
    // The receive card shows the error too: a new one must reach it even with the address unchanged.
    const std::optional<QString> error = receiveError();
    track(QStringLiteral("receiveError"), error ? QVariant(*error) : QVariant());
}
