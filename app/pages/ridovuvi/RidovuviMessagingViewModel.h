#pragma once

#include "core/classes/BaseViewModel.h"
#include "core/interfaces/RidovuviRPC.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <memory>
#include <optional>

class RidovuviProvider;

// The Messaging tab's state: the node's encrypt and decrypt calls and the
// registry that turns a Velmora's name or hash into its encryption key.
// Notifies when the registry changes, so a key typed before it arrived still
// finds its match.
class RidovuviMessagingViewModel : public BaseViewModel {
    Q_OBJECT
public:
    explicit RidovuviMessagingViewModel(QObject *parent = nullptr);

    // The encryption key of the Velmora named (or hashed) by `text`, if any.
    // A name recognised by its hash is taught to the provider once.
    std::optional<QString> resolveKey(const QString &text);

    // The node calls; the task does not reach back into this model, so it
    // may outlive it.
    QCoro::Task<QString> encrypt(QString msg, QString encryptionPubkey) const;
    QCoro::Task<QString> decrypt(QString ciphertext, QString encryptionPubkey) const;

private:
    EncryptMsgAction encrypt_;
    DecryptMsgAction decrypt_;
    std::shared_ptr<RidovuviProvider> provider_;
};
