/*
 * Backs the deposit address display and takes a withdrawal from the form to the node. Edits and
 * fee estimates change the state and notify, while the maximum and the total are computed afresh
 * on each call. executePegOut checks the form, makes sure there is a sidechain fee, sends the
 * amounts in satoshis under a time limit, then reports through a dialog and, on failure, the error
 * line. It spans several waits, so it works on locals and checks that the model still exists
 * before using it again.
 */
#include "ui/pages/parentchain/ParentChainTabViewModel.h"

#include "core/formats/BitcoinFormatting.h"
#include "core/interfaces/SidechainRPC.h"
#include "core/providers/chain/AddressProvider.h"
#include "core/providers/chain/SidechainBalanceProvider.h"
#include "core/providers/chain/SidechainTransactionsProvider.h"
#include "core/rpcs/transport/TaskTimeLimit.h"
#include "core/utils/Async.h"
#include "core/utils/DecimalText.h"
#include "core/utils/Logger.h"
#include "core/utils/ServiceLocator.h"
#include "ui/frame/dialogs/DepositWithdrawHelp.h"
#include "ui/pages/walletparts/SidechainFacts.h"
#include "ui/pages/walletparts/TrackedTransactions.h"
#include "ui/widgets/dialogs/VeskDialogs.h"

#include <QPointer>
#include <QWidget>

ParentChainTabViewModel::ParentChainTabViewModel(QObject *parent) : SidechainFormViewModel(parent) {
    initChangeTracker();
    trackAll();
    // A constructor cannot await, so both estimates run detached. Until a fee is set, the sums
    // below count it as zero.
    detach(estimateSidechainFee(), "ParentChainTabViewModel.estimateSidechainFee");
    detach(estimateMainchainFee(), "ParentChainTabViewModel.estimateMainchainFee");
    followProviders();
}

// The label is no part of formError, so unlike clearForm this does not call formEdited.
void ParentChainTabViewModel::setLabel(const QString &text) {
    if (text == label_) return;
    label_ = text;
    notifyListeners();
}

void ParentChainTabViewModel::clearForm() {
    address_.clear();
    amount_.clear();
    label_.clear();
    // The fields are cleared directly, so the hook that revisits withdrawError_ is called by hand.
    formEdited();
    notifyListeners();
}

std::optional<QString> ParentChainTabViewModel::depositAddress() const { return addresses_->depositAddress(); }

std::optional<QString> ParentChainTabViewModel::depositError() const {
    if (!rpc_->connected()) return std::nullopt;
    return addresses_->depositAddressError();
}

std::optional<double> ParentChainTabViewModel::pegAmount() const { return parseDecimal(amount_); }

std::optional<QString> ParentChainTabViewModel::formError() const {
    // The amount is checked before the address, so with both wrong the amount's message is the one
    // returned.
    if (!pegAmount()) return QStringLiteral("Invalid amount or fees not calculated");
    // Not trimmed: blanks are sent as typed and the node answers for them.
    if (address_.isEmpty()) return QStringLiteral("Bitcoin address is required");
    return std::nullopt;
}

double ParentChainTabViewModel::maxAmount() const {
    // A balance of 1.0 with both fees at 0.0001 gives 0.9998. A balance of 0.0001 would give
    // -0.0001 and is returned as 0.
    const double max = balance_->balance() - sidechainFee_.value_or(0.0) - mainchainFee_.value_or(0.0);
    return max < 0 ? 0.0 : max; // NaN stays NaN
}

double ParentChainTabViewModel::totalCost() const {
    return pegAmount().value_or(0.0) + sidechainFee_.value_or(0.0) + mainchainFee_.value_or(0.0);
}

// The fee is a constant, so this finishes without waiting for anything.
QCoro::Task<void> ParentChainTabViewModel::estimateMainchainFee() {
    mainchainFee_ = kMainchainFee;
    notifyListeners();
    co_return;
}

QCoro::Task<void> ParentChainTabViewModel::executePegOut(QWidget *context) {
    // The model and the page can each go away during a wait, independently of one another, so each
    // has its own guard.
    QPointer<ParentChainTabViewModel> self(this);
    QPointer<QWidget> shown(context);
    const auto log = log_;
    const std::optional<double> amount = pegAmount();
    if (!amount) {
        refuseForm(withdrawError_, QStringLiteral("Invalid amount or fees not calculated"));
        log->e(QStringLiteral("Invalid peg out parameters"));
        co_return;
    }
    if (!sidechainFee_) {
        // A failed estimate does not stop the withdrawal: if there is still no fee afterwards,
        // 0.0001 is stored, which also puts it in the summary.
        try {
            co_await estimateSidechainFee();
        } catch (...) {
            // Falls back to the fixed fee below.
        }
        if (!self) co_return;
        if (!self->sidechainFee_) {
            self->sidechainFee_ = 0.0001;
            self->notifyListeners();
        }
    }
    // Not trimmed: blanks are sent as typed and the node answers for them.
    if (self->address_.isEmpty()) {
        self->refuseForm(self->withdrawError_, QStringLiteral("Bitcoin address is required"));
        co_return;
    }
    self->setBusy(true);
    self->withdrawError_.reset();
    // From here the send works on copies, so edits to the form during the wait do not alter what
    // is sent.
    const auto rpc = self->rpc_;
    const auto balance = self->balance_;
    const auto transactions = self->transactions_;
    const QString address = self->address_;
    const double sideFee = *self->sidechainFee_;
    const double mainFee = self->mainchainFee_.value_or(0.0);
    std::optional<QString> failure;
    try {
        // The conversions sit inside the try, so one that throws ends up as the error line. A fee
        // of 0.0001 coins becomes 10000 satoshis.
        const qint64 amountSats = btcToSatoshi(*amount);
        const qint64 sideFeeSats = btcToSatoshi(sideFee);
        const qint64 mainFeeSats = btcToSatoshi(mainFee);
        const auto send = [rpc, address, amountSats, sideFeeSats, mainFeeSats] {
            return rpc->withdraw(address, amountSats, sideFeeSats, mainFeeSats);
        };
        const QString txid = co_await withTimeLimit(kWithdrawLimitMs, QStringLiteral("withdraw"), send);
        // The refreshes are started without being awaited, so the dialog does not wait for them.
        if (shown) {
            detach(balance->fetch(), "SidechainBalanceProvider.fetch");
            detach(transactions->fetch(), "SidechainTransactionsProvider.fetch");
            co_await VeskDialogs::successDialog(shown, QStringLiteral("Submitted withdraw successfully"),
                                                QStringLiteral("TXID: ") + txid);
        }
    } catch (...) {
        log->e(QStringLiteral("Could not execute withdrawal: "), std::current_exception());
        failure = LogError(std::current_exception()).text;
    }
    // C++ does not allow co_await inside a catch handler, so the failure is carried out in a local
    // and its dialog is opened here. The error line is set first and is already there while the
    // dialog is open.
    if (failure) {
        if (self) {
            self->withdrawError_ = failure;
            self->notifyListeners();
        }
        if (shown) {
            try {
                co_await VeskDialogs::errorDialog(shown, *failure);
            } catch (...) {
                // The dialog only tells; the error line stays.
            }
        }
    }
    // Success and failure both arrive here, after their dialog has been awaited, and clear the
    // busy state set before the send.
    if (!self) co_return;
    self->setBusy(false);
    self->notifyListeners();
}

QCoro::Task<void> ParentChainTabViewModel::castHelp(QWidget *context) {
    // The name is read up front and captured by value, so building the dialog does not reach back
    // into the model.
    const QString name = sidechainName();
    co_await VeskDialogs::showThemedDialog(context, QStringLiteral("Deposit & Withdraw help"),
                                           [name] { return new DepositWithdrawHelp(name); });
}

void ParentChainTabViewModel::trackAll() {
    track(QStringLiteral("balance"), balance_->balance());
    track(QStringLiteral("pendingBalance"), balance_->pendingBalance());
    track(QStringLiteral("transactions"), trackedTransactions(transactions_->transactions()));
    const std::optional<QString> deposit = depositAddress();
    // A missing address is recorded as an invalid QVariant, which stays distinct from an address
    // that is an empty string.
    track(QStringLiteral("depositAddress"), deposit ? QVariant(*deposit) : QVariant());
    // The card shows the error too: a new one must reach it even with the address unchanged.
    const std::optional<QString> error = depositError();
    track(QStringLiteral("depositError"), error ? QVariant(*error) : QVariant());
}
