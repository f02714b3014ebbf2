#include "ui/pages/wallet/UnlockWalletViewModel.h"

#include "core/providers/chain/WalletReaderProvider.h"
#include "core/rpcs/transport/ErrorClassification.h"
#include "core/utils/Async.h"
#include "core/utils/Logger.h"
#include "core/utils/SecretRedaction.h"
#include "core/utils/ServiceLocator.h"
#include "core/utils/StackTrace.h"

#include <QPointer>

UnlockWalletViewModel::UnlockWalletViewModel()
    : reader_(locator().get<WalletReaderProvider>()), log_(Logger::fromLocator()) {}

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
        unlocked = co_await reader->unlockWallet(password);
    } catch (...) {
        // The error line is shown under an obscured field: a daemon's error
        // that repeats the password must not show it there in the clear.
        failure = QStringLiteral("Error unlocking wallet: ") +
                  hideTypedText(redactCredentials(extractConnectException(std::current_exception())), password);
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

void UnlockWalletViewModel::passwordChanged(const QString &text) {
    set(unlocking_, std::nullopt);
    if (text.isEmpty() || unlocking_) return;
    lastAutoAttempt_ = text;
    detach(tryAutoDecrypt(text), QStringLiteral("UnlockWalletViewModel.tryAutoDecrypt"));
}

QCoro::Task<void> UnlockWalletViewModel::tryAutoDecrypt(QString text) {
    // What was typed is never held for the logger to hide wherever it shows:
    // hidden inside the program's own words ("[redacted]g password") it would
    // tell how the password begins. Only the daemon's words are cleared of it.
    QPointer<UnlockWalletViewModel> self(this);
    const auto reader = reader_;
    const auto log = log_;
    bool unlocked = false;
    std::optional<QString> failure;
    try {
        unlocked = co_await reader->unlockWallet(text);
    } catch (...) {
        failure = hideTypedText(LogError(std::current_exception()).text, text);
    }
    // The page is gone, or the user typed on: this attempt no longer counts.
    if (!self || self->isDisposed() || self->lastAutoAttempt_ != text) co_return;
    if (failure) {
        log->e(QStringLiteral("Auto-decrypt error: ") + *failure + QLatin1Char('\n') + currentStackTrace());
        co_return;
    }
    // A wrong text writes no line: one line a key would count the password's
    // letters, as its length would.
    if (!unlocked) co_return;
    emit self->unlockedByTyping();
}
