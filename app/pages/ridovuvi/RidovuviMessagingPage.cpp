#include "app/pages/ridovuvi/RidovuviMessagingPage.h"

#include "app/providers/RidovuviProvider.h"
#include "core/rpcs/RidovuviRPC.h"
#include "core/utils/EncryptionKeyLookup.h"
#include "core/utils/Hashing.h"
#include "core/utils/ServiceLocator.h"
#include "ui/pages/messaging/MessagingView.h"

#include <QVBoxLayout>

namespace {

MessagingView::Resolver velmoraResolver(std::shared_ptr<RidovuviProvider> provider) {
    return [provider](const QString &text) -> std::optional<QString> {
        QList<EncryptionKeyRecord> records;
        for (const VelmoraEntry &entry : provider->entries())
            records.append({entry.hash, entry.details.encryptionPubkey});
        // The view asks on every redraw: a name already recorded for its hash,
        // or one being recorded, is not written again (nor fetched for).
        const auto remember = [&provider](const QString &name) {
            const QString hash = blake3Hex(name.toUtf8());
            if (provider->hashNameMapping().nameFromHash(hash) == name) return;
            provider->learnName(name);
        };
        return resolveEncryptionPubkey(text, records, remember);
    };
}

} // namespace

RidovuviMessagingPage::RidovuviMessagingPage(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ridovuviMessagingPage"));
    const auto rpc = locator().get<RidovuviRPC>();
    const EncryptMsgAction encrypt = rpc->encryptMsgAction();
    const DecryptMsgAction decrypt = rpc->decryptMsgAction();
    const auto provider = locator().get<RidovuviProvider>();
    view_ = new MessagingView(
        QStringLiteral("Velmora"), velmoraResolver(provider),
        [encrypt](QString msg, QString key) { return encrypt({.msg = std::move(msg), .encryptionPubkey = std::move(key)}); },
        [decrypt](QString ciphertext, QString key) {
            return decrypt({.ciphertext = std::move(ciphertext), .encryptionPubkey = std::move(key)});
        });
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(view_);
    // A registry that arrives after the typing still shows the match.
    connect(provider.get(), &ChangeNotifier::changed, view_, &MessagingView::refresh);
}
