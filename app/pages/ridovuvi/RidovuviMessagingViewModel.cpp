/*
 * Finds encryption keys in the provider's registry and passes messages to the node's encrypt and
 * decrypt actions. Registry changes are forwarded as this model's own notifications, which lets a
 * view ask resolveKey again for text typed earlier.
 */
#include "app/pages/ridovuvi/RidovuviMessagingViewModel.h"

#include "app/providers/RidovuviProvider.h"
#include "core/utils/EncryptionKeyLookup.h"
#include "core/utils/Hashing.h"
#include "core/utils/ServiceLocator.h"

RidovuviMessagingViewModel::RidovuviMessagingViewModel(QObject *parent) : BaseViewModel(parent) {
    const auto rpc = locator().get<RidovuviRPC>();
    encrypt_ = rpc->encryptMsgAction();
    decrypt_ = rpc->decryptMsgAction();
    provider_ = locator().get<RidovuviProvider>();
    connect(provider_.get(), &ChangeNotifier::changed, this, &RidovuviMessagingViewModel::notifyListeners);
}

std::optional<QString> RidovuviMessagingViewModel::resolveKey(const QString &text) {
    QList<EncryptionKeyRecord> records;
    // Rebuilt from the current registry on each call, so no stale copy of a key is kept between
    // redraws.
    for (const VelmoraEntry &entry : provider_->entries()) records.append({entry.hash, entry.details.encryptionPubkey});
    // The view asks on every redraw: a name already recorded for its hash,
    // or one being recorded, is not written again (nor fetched for).
    const auto remember = [this](const QString &name) {
        const QString hash = blake3Hex(name.toUtf8());
        if (provider_->hashNameMapping().nameFromHash(hash) == name) return;
        provider_->learnName(name);
    };
    return resolveEncryptionPubkey(text, records, remember);
}

QCoro::Task<QString> RidovuviMessagingViewModel::encrypt(QString msg, QString encryptionPubkey) const {
    // Returns the action's task directly instead of awaiting it, so no coroutine here holds on to
    // this while the node works.
    return encrypt_({.msg = std::move(msg), .encryptionPubkey = std::move(encryptionPubkey)});
}

QCoro::Task<QString> RidovuviMessagingViewModel::decrypt(QString ciphertext, QString encryptionPubkey) const {
    return decrypt_({.ciphertext = std::move(ciphertext), .encryptionPubkey = std::move(encryptionPubkey)});
}
