#pragma once

#include "core/classes/BaseViewModel.h"

#include <QString>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

class WalletReaderProvider;

// The state of the unlock page: whether a Decrypt runs and the error line.
// Unlocking happens only when the user asks (Decrypt or Enter): a password
// being typed never reaches the daemon, and nothing about it, not even its
// length, is logged.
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

private:
    void set(bool unlocking, std::optional<QString> error);

    const std::shared_ptr<WalletReaderProvider> reader_;
    bool unlocking_ = false;
    std::optional<QString> error_;
};
