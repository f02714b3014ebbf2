/*
 * Runs wallet creation and restoring for the onboarding page and tells its listeners whenever the
 * visible state changes. create and restore differ only in their input checks and flags; both go
 * through created, which checks the account index, waits in awaitBackendReady and then calls the
 * wallet writer through createForProvider. The work is done in coroutines on one object that may
 * be destroyed while they are suspended, so each holds a QPointer to it or copies what it needs,
 * and tests that pointer before touching members again.
 */
#include "ui/pages/wallet/VeskCreateWalletViewModel.h"

#include "core/formats/TextCut.h"
#include "core/models/WalletGradient.h"
#include "core/models/WalletMetadata.h"
#include "core/providers/chain/WalletReaderProvider.h"
#include "core/providers/chain/WalletWriterProvider.h"
#include "core/providers/network/NodeModeProvider.h"
#include "core/rpcs/clients/OrchestratorRPC.h"
#include "core/rpcs/transport/ErrorClassification.h"
#include "core/rpcs/transport/UnaryTimeLimit.h"
#include "core/utils/Async.h"
#include "core/utils/Clock.h"
#include "core/utils/ServiceLocator.h"

#include <QPointer>
#include <QRegularExpression>
#include <algorithm>
#include <stdexcept>

namespace {

// The 60s in this text repeats kReadyLimitMs by hand; change both together.
const QString kNotReady = QStringLiteral("Backend not ready after 60s — try again");
const QString kFailedPrefix = QStringLiteral("Failed to generate wallet: ");

// One readiness probe: any answer counts, any failure (its own limit
// included) does not.
QCoro::Task<bool> probeWalletManager(std::shared_ptr<OrchestratorRPC> rpc, int limitMs) {
    // The client is taken by value, so the coroutine frame keeps it alive while the call is
    // pending, and the lambda may refer to it there.
    try {
        co_await withUnaryTimeLimit(limitMs, [&] { return rpc->wallet.getWalletStatus(); });
        co_return true;
    } catch (...) {
        co_return false;
    }
}

} // namespace

InitialWalletProviderInfo walletProviderInfo(InitialWalletProvider kind) {
    switch (kind) {
    case InitialWalletProvider::bitcoinCore:
        return {QStringLiteral("Bitcoin Core"), QStringLiteral("Served by your local Bitcoin Core node")};
    case InitialWalletProvider::electrum:
        return {QStringLiteral("Electrum"),
                QStringLiteral("Lightweight — chain data from a remote server, no local node")};
    }
    // Reached only by a value outside the enum, which gets an empty title and description. Leaving
    // out a default case lets compilers warn when a new kind is not handled.
    return {};
}

VeskCreateWalletViewModel::VeskCreateWalletViewModel()
    : writer_(locator().get<WalletWriterProvider>()), reader_(locator().maybeGet<WalletReaderProvider>()) {
    if (reader_) {
        // A reader that already saw a wallet answers at once: the first render shows the right title.
        if (reader_->walletStateKnown() && reader_->hasWalletOnDisk()) hasExistingWallet_ = true;
        // The first test asks whether an answer is stored, not what it is: a stored false ends the
        // asking just as a stored true does.
        readerListener_ = connect(reader_.get(), &ChangeNotifier::changed, this, [this] {
            if (!hasExistingWallet_ && !asking_ && reader_->walletStateKnown()) detach(checkExistingWallet());
        });
    }
    // The offered kinds follow the node mode at once.
    if (const auto nodeMode = locator().maybeGet<NodeModeProvider>())
        nodeModeListener_ = connect(nodeMode.get(), &ChangeNotifier::changed, this, [this] { notifyListeners(); });
}

VeskCreateWalletViewModel::~VeskCreateWalletViewModel() = default;

void VeskCreateWalletViewModel::dispose() {
    // The providers are shared and can outlive this model, so their signals are cut before the
    // base class is disposed; otherwise a late change would still call into it.
    disconnect(readerListener_);
    disconnect(nodeModeListener_);
    BaseViewModel::dispose();
}

QList<InitialWalletProvider> VeskCreateWalletViewModel::availableProviders() const {
    if (NodeModeProvider::runsLocalBackends())
        return {InitialWalletProvider::bitcoinCore, InitialWalletProvider::electrum};
    return {InitialWalletProvider::electrum};
}

void VeskCreateWalletViewModel::select(InitialWalletProvider kind) {
    if (kind == selected_) return;
    selected_ = kind;
    notifyListeners();
}

void VeskCreateWalletViewModel::clearError() { setError(std::nullopt); }

void VeskCreateWalletViewModel::setError(std::optional<QString> error) {
    if (error == error_) return;
    error_ = std::move(error);
    notifyListeners();
}

void VeskCreateWalletViewModel::setFlags(bool generating, bool connecting) {
    // Both flags change under a single notification, so no listener sees one new and one old
    // value, and a call that changes nothing stays silent.
    if (generating == generating_ && connecting == connecting_) return;
    generating_ = generating;
    connecting_ = connecting;
    notifyListeners();
}

QCoro::Task<void> VeskCreateWalletViewModel::checkExistingWallet() {
    // One question at a time: the page's call and the reader's signal may overlap, and the second
    // simply returns.
    if (asking_) co_return;
    asking_ = true;
    QPointer<VeskCreateWalletViewModel> self(this);
    const auto writer = writer_;
    std::optional<bool> answer;
    try {
        answer = co_await writer->hasExistingWallet();
    } catch (...) {
        // Unknown: shown as the first wallet and asked again when the reader learns more.
    }
    if (!self) co_return;
    self->asking_ = false;
    // Compares optionals, so a first answer of false differs from the unset state and is stored;
    // from then on existingWalletKnown() is true. A failed call leaves answer empty and changes
    // nothing.
    if (answer && answer != self->hasExistingWallet_) {
        self->hasExistingWallet_ = answer;
        self->notifyListeners();
    }
}

std::optional<QStringList> VeskCreateWalletViewModel::mnemonicWords(const QString &seed) {
    static const QRegularExpression kSpace(QStringLiteral("\\s+"));
    const QStringList words = seed.trimmed().split(kSpace, Qt::SkipEmptyParts);
    static constexpr int kCounts[] = {12, 15, 18, 21, 24};
    // Only the number of words is checked, not their spelling or checksum. An empty text gives 0
    // words and so no result.
    if (std::find(std::begin(kCounts), std::end(kCounts), words.size()) == std::end(kCounts)) return std::nullopt;
    return words;
}

qint64 VeskCreateWalletViewModel::resolvedAccountIndex(const QString &text) {
    const QString trimmed = text.trimmed();
    static const QRegularExpression kWhole(QStringLiteral("^\\d+$"));
    // Text such as "" or "-1" fails the pattern and gives 0, while "007" loses its zeros and gives
    // 7.
    if (!kWhole.match(trimmed).hasMatch()) return 0;
    QString digits = trimmed;
    while (digits.size() > 1 && digits.startsWith(QLatin1Char('0'))) digits.remove(0, 1);
    // Compared as text first: a long number overflows any integer type.
    const bool tooLong = digits.size() > 10;
    // The limit is the largest 32-bit unsigned value: 4294967295 passes, 4294967296 throws, and
    // 10000000000 with its 11 digits throws without being converted. The size test comes first
    // because toULongLong returns 0 on overflow, which would pass as a valid index.
    if (tooLong || digits.toULongLong() > 4294967295ULL) {
        const QString shown = digits.size() > 24 ? cutText(digits, 20, u"…") : digits;
        throw std::out_of_range("the account index " + shown.toStdString() + " is outside 0 to 4294967295");
    }
    return qint64(digits.toULongLong());
}

QString VeskCreateWalletViewModel::defaultWalletName() const {
    QStringList names;
    if (reader_)
        for (const WalletMetadata &w : reader_->availableWallets()) names << w.name;
    return nextWalletName(names);
}

QCoro::Task<bool> VeskCreateWalletViewModel::awaitBackendReady() {
    const auto rpc = locator().maybeGet<OrchestratorRPC>();
    // With no orchestrator client registered there is nothing to wait for, and creation goes ahead
    // at once.
    if (!rpc) co_return true;
    QPointer<VeskCreateWalletViewModel> self(this);
    const qint64 deadline = Clock::instance().elapsedMs() + kReadyLimitMs;
    const auto remaining = [deadline] { return deadline - Clock::instance().elapsedMs(); };

    qint64 started = Clock::instance().elapsedMs();
    bool ready = co_await probeWalletManager(rpc, int(std::min<qint64>(kProbeLimitMs, remaining())));
    if (!self) co_return false;
    // The connecting state appears only after a first failed probe, so a backend that answers at
    // once never makes it flash.
    if (!ready) self->setFlags(self->generating_, true);
    // One probe at a time, the next 500 ms after the last one started.
    while (!ready && remaining() > 0) {
        // The interval counts from the start of the last probe. One that fails after 100 ms is
        // followed by a 400 ms wait; one that used its full 2000 ms gives a negative wait and the
        // next starts at once.
        const qint64 wait = std::min(started + kProbeIntervalMs - Clock::instance().elapsedMs(), remaining());
        if (wait > 0) co_await delay(int(wait));
        if (!self) co_return false;
        // The wait may have used up the remaining time, and a probe must not start with a limit of
        // zero or less.
        if (remaining() <= 0) break;
        started = Clock::instance().elapsedMs();
        ready = co_await probeWalletManager(rpc, int(std::min<qint64>(kProbeLimitMs, remaining())));
        if (!self) co_return false;
    }
    if (ready) {
        // Ends only the connecting state; generating stays as it was, because the create call is
        // still to come.
        self->setFlags(self->generating_, false);
        co_return true;
    }
    self->setFlags(false, false);
    self->setError(kNotReady);
    co_return false;
}

QCoro::Task<void> VeskCreateWalletViewModel::createForProvider(QString name, std::optional<QString> mnemonic,
                                                               std::optional<QString> passphrase,
                                                               WalletDerivationInput derivation) {
    NewWalletArgs args;
    args.account = resolvedAccountIndex(derivation.accountIndex);
    args.customMnemonic = std::move(mnemonic);
    args.derivationPath = derivation.accountPath.trimmed();
    // Must come before the name is moved into args, since the gradient is computed from it.
    args.gradient = WalletGradient::fromWalletId(name);
    args.name = std::move(name);
    args.passphrase = std::move(passphrase);
    // The local copy keeps the writer alive through the call even if this model is destroyed
    // meanwhile; no member is read after the co_await.
    const auto writer = writer_;
    if (selected_ == InitialWalletProvider::bitcoinCore) co_await writer->createBitcoinCoreWallet(std::move(args));
    else co_await writer->createElectrumWallet(std::move(args));
}

// The readiness wait, then the create call; the failure, in words, goes to the
// error line. A bad account index fails before anything is sent.
QCoro::Task<bool> VeskCreateWalletViewModel::created(std::optional<QString> mnemonic, std::optional<QString> passphrase,
                                                     WalletDerivationInput derivation) {
    try {
        // Called only for its exception; createForProvider parses the same text again for the
        // value. Without this check a bad index would surface only after a wait of up to 60 s.
        resolvedAccountIndex(derivation.accountIndex);
    } catch (...) {
        setError(kFailedPrefix + extractConnectException(std::current_exception()));
        co_return false;
    }
    QPointer<VeskCreateWalletViewModel> self(this);
    const bool ready = co_await awaitBackendReady();
    if (!self || !ready) co_return false;
    std::optional<QString> failure;
    try {
        co_await self->createForProvider(self->defaultWalletName(), std::move(mnemonic), std::move(passphrase),
                                         std::move(derivation));
    } catch (...) {
        // Kept in a local until the model is known to exist still, because the error line is one
        // of its members.
        failure = kFailedPrefix + extractConnectException(std::current_exception());
    }
    if (!self) co_return false;
    if (failure) self->setError(failure);
    co_return !failure;
}

QCoro::Task<bool> VeskCreateWalletViewModel::create(WalletDerivationInput derivation) {
    // While either flag is set, a further create or restore is refused without touching the error
    // line.
    if (generating_ || connecting_) co_return false;
    QPointer<VeskCreateWalletViewModel> self(this);
    setFlags(true, false);
    // The tile shows "Generating your wallet" before anything else runs.
    co_await yieldToEventLoop();
    if (!self) co_return false;
    self->clearError();
    const bool made = co_await self->created(std::nullopt, std::nullopt, std::move(derivation));
    if (!self) co_return false;
    // Runs after success and failure alike, so the tile cannot stay in its generating state.
    self->setFlags(false, false);
    co_return made;
}

QCoro::Task<bool> VeskCreateWalletViewModel::restore(QString seed, QString passphrase,
                                                     WalletDerivationInput derivation) {
    if (generating_ || connecting_) co_return false;
    clearError();
    const std::optional<QStringList> words = mnemonicWords(seed);
    if (!words) {
        setError(QStringLiteral("Invalid mnemonic format. Enter 12, 15, 18, 21 or 24 words."));
        co_return false;
    }
    // The words as counted: tabs, line breaks or runs of blanks must not derive another wallet.
    const QString mnemonic = words->join(QLatin1Char(' '));
    std::optional<QString> phrase;
    // An empty field is passed on as no passphrase at all; any other text goes through untrimmed,
    // since blanks are part of a passphrase.
    if (!passphrase.isEmpty()) phrase = passphrase;
    const bool made = co_await created(mnemonic, phrase, std::move(derivation));
    co_return made;
}
