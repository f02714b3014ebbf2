#pragma once

#include "core/classes/BaseViewModel.h"

#include <QString>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

class Logger;
class WalletReaderProvider;

// The state of the unlock page: whether a Decrypt runs and the error line.
// Besides Decrypt (or Enter), every change of the typed text is tried on its
// own; only the attempt for the newest text may unlock the page, and a wrong
// one shows nothing and writes no line.
class UnlockWalletViewModel : public BaseViewModel {
    Q_OBJECT
public:
    enum class Outcome { unlocked, refused, failed, notSent };

    UnlockWalletViewModel();

    bool unlocking() const { return unlocking_; }
    const std::optional<QString> &error() const { return error_; }

    // The Decrypt action. unlocked: the page closes; refused: a wrong
    // password (the page empties the field); failed: any other failure (the
    // field keeps its text); notSent: an empty field, or one is running.
    QCoro::Task<Outcome> decrypt(QString password);

    // The typed text changed: the error line goes, and a text that is not
    // empty is tried unless a Decrypt runs. unlockedByTyping() fires when the
    // attempt for the newest text unlocked the wallet.
    void passwordChanged(const QString &text);

signals:
    void unlockedByTyping();

private:
    void set(bool unlocking, std::optional<QString> error);
    QCoro::Task<void> tryAutoDecrypt(QString text);

    const std::shared_ptr<WalletReaderProvider> reader_;
    const std::shared_ptr<Logger> log_;
    bool unlocking_ = false;
    std::optional<QString> error_;
    // The text of the newest automatic attempt.
    std::optional<QString> lastAutoAttempt_;
};
