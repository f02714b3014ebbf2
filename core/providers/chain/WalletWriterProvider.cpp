/*
 * Splits each daemon operation into two coroutines: a private one does the call and a public one
 * wraps it in logged(), which strips the user's phrase from any error before it is logged and
 * rethrown. The private ones ask the daemon first and then reload the reader, so the list is read
 * after the change it should show. Shared members are copied into locals before the first
 * suspension, because the provider may be destroyed while a call is in flight. Creating a Bitcoin
 * Core wallet chains two of the public operations.
 */
#include "core/providers/chain/WalletWriterProvider.h"

#include "core/providers/chain/WalletReaderProvider.h"
#include "core/rpcs/clients/OrchestratorRPC.h"
#include "core/rpcs/transport/ConnectError.h"
#include "core/rpcs/transport/ErrorClassification.h"
#include "core/rpcs/transport/TaskTimeLimit.h"
#include "core/utils/Errors.h"
#include "core/utils/Logger.h"
#include "core/utils/SecretRedaction.h"
#include "core/utils/ServiceLocator.h"

#include <QPointer>
#include <QStringList>
#include <vector>

namespace {

// Gives the texts that cut() and SecretHold look for. A typed "  one  two " yields "one  two" and
// "one two"; a phrase already evenly spaced yields one entry.
QStringList secretsOf(const NewWalletArgs &args) {
    QStringList out;
    for (const auto &s : {args.customMnemonic, args.passphrase}) {
        if (!s) continue;
        const QString trimmed = s->trimmed();
        // An empty search text would match between all characters in cut() and fill the message
        // with the redaction mark.
        if (trimmed.isEmpty()) continue;
        out.append(trimmed);
        // The daemon may echo a phrase with its spacing normalised.
        if (trimmed.simplified() != trimmed) out.append(trimmed.simplified());
    }
    return out;
}

QString cut(QString text, const QStringList &secrets) {
    for (const QString &s : secrets) text.replace(s, QLatin1String(kRedacted), Qt::CaseInsensitive);
    return text;
}

// The failure with the user's secrets cut out of its text: the same error when
// it holds none, else one of the same kind (a ConnectError keeps its code).
std::exception_ptr withoutSecrets(const std::exception_ptr &error, const QStringList &secrets) {
    const QString text = errorText(error);
    // Nothing to hide: the original pointer goes back, so callers can still catch the exact type.
    if (cut(text, secrets) == text) return error;
    try {
        std::rethrow_exception(error);
    } catch (const ConnectError &e) {
        return std::make_exception_ptr(ConnectError(e.code(), cut(e.message(), secrets)));
    } catch (...) {
        // Types other than ConnectError end as std::runtime_error here, so a handler for the
        // original type no longer matches a redacted error.
        return std::make_exception_ptr(std::runtime_error(cut(text, secrets).toStdString()));
    }
}

// Runs one operation: its failure, with the user's secrets cut out of the
// text, is logged under the operation's name and passed on.
template <class T>
QCoro::Task<T> logged(std::shared_ptr<Logger> log, const char *operation, QStringList secrets, QCoro::Task<T> work) {
    // Also for whatever else logs while the call runs.
    std::vector<SecretHold> holds;
    for (const QString &secret : secrets) holds.emplace_back(secret);
    std::exception_ptr failure;
    try {
        co_return co_await std::move(work);
    } catch (...) {
        failure = withoutSecrets(std::current_exception(), secrets);
    }
    log->e(QLatin1String(operation) + QStringLiteral(": failed: ") + errorText(failure));
    std::rethrow_exception(failure);
}

} // namespace

WalletWriterProvider::WalletWriterProvider(QString folder, QObject *parent)
    : ChangeNotifier(parent), log_(Logger::fromLocator()), folder_(std::move(folder)),
      reader_(locator().get<WalletReaderProvider>()) {}

WalletWriterProvider::~WalletWriterProvider() = default;

// A miss is not remembered: the next call asks the locator again. Called from inside the private
// coroutines, so its StateError travels through their task and is logged like a failed call.
std::shared_ptr<OrchestratorRPC> WalletWriterProvider::orchestrator() {
    if (!orchestrator_) orchestrator_ = locator().maybeGet<OrchestratorRPC>();
    if (!orchestrator_) throw StateError("the orchestrator client is not registered");
    return orchestrator_;
}

QCoro::Task<void> WalletWriterProvider::init() {
    log_->i(QStringLiteral("init: Wallet writer provider initialized"));
    // The guard keeps a second init() from connecting twice, which would notify listeners twice
    // for one reader change.
    if (!readerListener_)
        readerListener_ = connect(reader_.get(), &ChangeNotifier::changed, this, [this] { notifyListeners(); });
    co_return;
}

QCoro::Task<void> WalletWriterProvider::createElectrumWallet(NewWalletArgs args) {
    // Must come before the move on the next line, which takes the phrase out of args.
    const QStringList secrets = secretsOf(args);
    return logged(log_, "createElectrumWallet", secrets, electrumWallet(std::move(args)));
}

QCoro::Task<void> WalletWriterProvider::electrumWallet(NewWalletArgs args) {
    QPointer<WalletWriterProvider> self(this);
    const auto log = log_;
    const auto reader = reader_;
    const auto rpc = orchestrator();
    const walletmanager::v1::CreateElectrumWalletResponse answer = co_await withUnaryTimeLimit(kCallLimitMs, [&] {
        return rpc->wallet.createElectrumWallet(args.name, args.gradient.toJsonString(), args.account,
                                                args.derivationPath, args.customMnemonic, args.passphrase);
    });
    log->i(QStringLiteral("createElectrumWallet: created via backend, id=") +
           QString::fromStdString(answer.wallet_id()));
    // A failure of this reload is reported as the operation's failure, although the daemon has
    // already created the wallet.
    co_await reader->init();
    if (self) self->notifyListeners();
}

QCoro::Task<QMap<QString, QString>> WalletWriterProvider::generateWallet(NewWalletArgs args) {
    const QStringList secrets = secretsOf(args);
    return logged(log_, "generateWallet", secrets, generatedWallet(std::move(args)));
}

QCoro::Task<QMap<QString, QString>> WalletWriterProvider::generatedWallet(NewWalletArgs args) {
    QPointer<WalletWriterProvider> self(this);
    const auto log = log_;
    const auto reader = reader_;
    const auto rpc = orchestrator();
    const walletmanager::v1::GenerateWalletResponse answer = co_await withUnaryTimeLimit(kCallLimitMs, [&] {
        return rpc->wallet.generateWallet(args.name, args.account, args.derivationPath, args.customMnemonic,
                                          args.passphrase);
    });
    const QString walletId = QString::fromStdString(answer.wallet_id());
    // Logs the id alone; the answer also carries the mnemonic.
    log->i(QStringLiteral("generateWallet: wallet generated via backend, id=") + walletId);
    co_await reader->init();
    if (self) self->notifyListeners();
    QMap<QString, QString> out;
    out.insert(QStringLiteral("wallet_id"), walletId);
    out.insert(QStringLiteral("mnemonic"), QString::fromStdString(answer.mnemonic()));
    co_return out;
}

QCoro::Task<void> WalletWriterProvider::updateWalletMetadata(QString walletId, QString name, WalletGradient gradient) {
    return logged(log_, "updateWalletMetadata", {},
                  metadataUpdate(std::move(walletId), std::move(name), std::move(gradient)));
}

// Touches no member after the first wait, so it needs no QPointer. It does not notify by itself:
// listeners depend on the reader link made in init().
QCoro::Task<void> WalletWriterProvider::metadataUpdate(QString walletId, QString name, WalletGradient gradient) {
    const auto reader = reader_;
    const auto rpc = orchestrator();
    co_await withUnaryTimeLimit(
        kCallLimitMs, [&] { return rpc->wallet.updateWalletMetadata(walletId, name, gradient.toJsonString()); });
    co_await reader->init();
}

// Two separate daemon calls, not one transaction: if the second fails, the wallet exists without
// its gradient. Each step logs its own failure, so there is no logged() here.
QCoro::Task<void> WalletWriterProvider::createBitcoinCoreWallet(NewWalletArgs args) {
    QPointer<WalletWriterProvider> self(this);
    // Passes a copy, because the name and gradient are needed again for the second step.
    const QMap<QString, QString> made = co_await generateWallet(args);
    if (!self) co_return;
    // The generated mnemonic goes no further.
    co_await self->updateWalletMetadata(made.value(QStringLiteral("wallet_id")), args.name, args.gradient);
}

QCoro::Task<std::optional<bool>> WalletWriterProvider::hasExistingWallet() { return reader_->hasWallet(); }

void WalletWriterProvider::dispose() {
    // Cut before the base is disposed, so that no reader change calls notifyListeners()
    // afterwards.
    disconnect(readerListener_);
    ChangeNotifier::dispose();
}
