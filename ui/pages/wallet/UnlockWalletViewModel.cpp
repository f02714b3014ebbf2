#include "ui/pages/wallet/UnlockWalletViewModel.h"

#include "core/providers/WalletReaderProvider.h"
#include "core/rpcs/ErrorClassification.h"
#include "core/utils/ServiceLocator.h"

#include <QPointer>

UnlockWalletViewModel::UnlockWalletViewModel() : reader_(locator().get<WalletReaderProvider>()) {}

void UnlockWalletViewModel::set(bool unlocking, std::optional<QString> error) {
    if (unlocking == unlocking_ && error == error_) return;
    unlocking_ = unlocking;
    error_ = std::move(error);
    notifyListeners();
}

QCoro::Task<UnlockWalletViewModel::Outcome> UnlockWalletViewModel::decrypt(QString password) {
    if (unlocking_) co_return Outcome::notSent;
    if (password.isEmpty()) {
        set(false, QStringLiteral("Please enter your password"));
        co_return Outcome::notSent;
    }
    set(true, std::nullopt);
    QPointer<UnlockWalletViewModel> self(this);
    const auto reader = reader_;
    std::optional<QString> failure;
    bool unlocked = false;
    try {
        unlocked = co_await reader->unlockWallet(std::move(password));
    } catch (...) {
        failure = QStringLiteral("Error unlocking wallet: ") + extractConnectException(std::current_exception());
    }
    if (!self) co_return Outcome::notSent;
    if (failure) {
        self->set(false, failure);
        co_return Outcome::failed;
    }
    if (!unlocked) {
        self->set(false, QStringLiteral("Incorrect password. Please try again."));
        co_return Outcome::refused;
    }
    co_return Outcome::unlocked;
}
