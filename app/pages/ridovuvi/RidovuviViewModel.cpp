/*
 * Holds the state behind the Ridovuvi tabs and runs their node calls. Edits come in through
 * setters, and notifyListeners tells the page to read the values back. The form actions check
 * their input, set a busy flag, await the node under a time limit and then write the outcome back
 * if the model still exists. The row lists are caches tied to the provider's generation number, so
 * refreshRows must run before they are used. Two public keys for registering are fetched from
 * construction on and replaced after a registration.
 */
#include "app/pages/ridovuvi/RidovuviViewModel.h"

#include "app/providers/RidovuviProvider.h"
#include "core/interfaces/NotificationSink.h"
#include "core/interfaces/RidovuviRPC.h"
#include "core/rpcs/transport/ErrorClassification.h"
#include "core/utils/Async.h"
#include "core/utils/Clock.h"
#include "core/utils/Hashing.h"
#include "core/utils/Logger.h"
#include "core/utils/ServiceLocator.h"

#include <QPointer>

namespace {

// Must be called inside a catch block: std::current_exception gives the exception being handled
// and is null elsewhere.
QString errorText() { return extractConnectException(std::current_exception()); }

std::optional<QString> trimmedOrNone(const QString &text) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return std::nullopt;
    return t;
}

bool isHex(const QString &text) {
    if (text.isEmpty()) return false;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (!((u >= '0' && u <= '9') || (u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F'))) return false;
    }
    return true;
}

} // namespace

RidovuviViewModel::RidovuviViewModel(QObject *parent)
    : BaseViewModel(parent), provider_(locator().get<RidovuviProvider>()), rpc_(locator().get<RidovuviRPC>()),
      notifications_(locator().maybeGet<NotificationSink>()), log_(Logger::fromLocator()) {
    // Connected before the fetch starts, so a registry change it causes already reaches this
    // model's listeners.
    connect(provider_.get(), &ChangeNotifier::changed, this, &RidovuviViewModel::notifyListeners);
    detach(provider_->fetch(), QStringLiteral("RidovuviProvider.fetch"));
    detach(generateKeysWithRetry(), QStringLiteral("RidovuviViewModel.generateKeysWithRetry"));
}

// Reads a trimmed base-10 number: " 42 " gives 42, while an empty text, "12.5" or a value beyond
// the qint64 range gives none. Zero and negative numbers pass here.
std::optional<qint64> RidovuviViewModel::parseWhole(const QString &text) {
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok, 10);
    if (!ok) return std::nullopt;
    return value;
}

void RidovuviViewModel::setSearchText(const QString &text) {
    if (text == searchText_) return;
    searchText_ = text;
    notifyListeners();
}

bool RidovuviViewModel::initialized() const { return provider_->initialized(); }

// Rebuilds the cached lists when the provider's generation number differs from the one they were
// made for. A registry change that left the number alone would go unseen here.
void RidovuviViewModel::refreshRows() {
    if (rowsGeneration_ == provider_->generation()) return;
    rowsGeneration_ = provider_->generation();
    // A new vector replaces the pointer instead of the old one being changed in place, so a holder
    // of the old pointer keeps a snapshot that its row indices still fit.
    registry_ = std::make_shared<const std::vector<VelmoraEntry>>(provider_->entries());
    myRows_.clear();
    searchRows_.clear();
    const std::vector<VelmoraEntry> &all = *registry_;
    const QSet<QString> &owned = provider_->ownedHashes();
    // Rows are positions in registry_, in its order: owned entries at 2 and 5 give {2, 5}. They do
    // not fit another registry, hence the clearing above.
    for (qsizetype i = 0; i < qsizetype(all.size()); ++i)
        if (owned.contains(all[size_t(i)].hash)) myRows_.push_back(i);
}

// Builds the search index on first use after a registry change. An empty index counts as not yet
// built, and an empty registry returns early because it has nothing to index. Position i here
// belongs to position i of the registry, which matching relies on.
const std::vector<RidovuviViewModel::SearchRow> &RidovuviViewModel::searchRows() {
    refreshRows();
    const std::vector<VelmoraEntry> &all = *registry_;
    if (!searchRows_.empty() || all.empty()) return searchRows_;
    searchRows_.reserve(all.size());
    for (const VelmoraEntry &e : all) {
        const VelmoraDetails &d = e.details;
        QString texts = e.hash;
        for (const std::optional<QString> *text : {&e.plaintextName, &d.encryptionPubkey, &d.signingPubkey,
                                                   &d.socketAddrV4, &d.socketAddrV6, &d.commitment}) {
            // The separator is added even for a missing field. It stops matches across neighbours:
            // a field ending in "ab" before one starting with "cd" is not found by "abcd".
            texts += QChar(0);
            if (*text) texts += **text;
        }
        searchRows_.push_back({e.hash.toCaseFolded(), texts.toCaseFolded(), QString::number(e.sequenceId)});
    }
    return searchRows_;
}

// Leaves the search text out of account, so the Send tab's choices are not narrowed by a search in
// the tables.
VelmoraRows RidovuviViewModel::myEntries() {
    refreshRows();
    return VelmoraRows(registry_, myRows_);
}

VelmoraRows RidovuviViewModel::entries() { return matching(nullptr); }

VelmoraRows RidovuviViewModel::myEntriesMatching() {
    refreshRows();
    return matching(&myRows_);
}

// Filters the registry positions in rows, or the whole registry when rows is null, and keeps their
// order. A blank search passes everything through without building the index. Otherwise an entry
// is picked by its name's exact hash, by a text containing the search, or by its sequence number.
VelmoraRows RidovuviViewModel::matching(const std::vector<qsizetype> *rows) {
    refreshRows();
    const QString t = searchText_.trimmed();
    if (t.isEmpty()) return rows ? VelmoraRows(registry_, *rows) : VelmoraRows(registry_);
    const std::vector<VelmoraEntry> &all = *registry_;
    const std::vector<SearchRow> &index = searchRows();
    // Hashes the trimmed search with its case as typed, so this finds a complete name; partial
    // ones are left to the text comparison below.
    const QString digest = blake3Hex(t.toUtf8());
    // Case-folded once here and once per registry, then compared exactly:
    // the same matches as a case-insensitive test of every field.
    const QString folded = t.toCaseFolded();
    // The texts are joined with NUL: a search holding one goes field by field.
    const bool joined = !t.contains(QChar(0));
    const auto has = [&t](const std::optional<QString> &text) {
        return text && text->contains(t, Qt::CaseInsensitive);
    };
    // Only digits can be part of a sequence number's decimal text.
    bool digits = true;
    for (const QChar c : t) digits = digits && c.isDigit();
    const qsizetype count = rows ? qsizetype(rows->size()) : qsizetype(all.size());
    std::vector<qsizetype> picked;
    for (qsizetype n = 0; n < count; ++n) {
        // n counts the candidates and i is the registry position: with rows {2, 5}, n = 1 gives i
        // = 5. Entry and index row must both be read with i.
        const qsizetype i = rows ? (*rows)[size_t(n)] : n;
        const VelmoraEntry &e = all[size_t(i)];
        const SearchRow &row = index[size_t(i)];
        if (row.hash == digest) {
            // The exact name of an asset whose name nobody recorded: learn it.
            if (!e.plaintextName && !provider_->hashNameMapping().nameFromHash(e.hash)) provider_->learnName(t);
            picked.push_back(i);
            continue;
        }
        const VelmoraDetails &d = e.details;
        const bool inTexts = joined ? row.texts.contains(folded)
                                    : has(e.plaintextName) || e.hash.contains(t, Qt::CaseInsensitive) ||
                                          has(d.encryptionPubkey) || has(d.signingPubkey) || has(d.socketAddrV4) ||
                                          has(d.socketAddrV6) || has(d.commitment);
        if (inTexts || (digits && row.sequence.contains(t))) picked.push_back(i);
    }
    return VelmoraRows(registry_, std::move(picked));
}

qint64 RidovuviViewModel::amountOf(const QString &hash) const { return provider_->balances().value(hash, 0); }

// Keeps a copy of the entry, so a later registry change does not alter the selection by itself.
void RidovuviViewModel::showDetails(const VelmoraEntry &entry) {
    selectedEntry_ = entry;
    notifyListeners();
}

void RidovuviViewModel::showDetailsById(const VelmoraRows &list, const QString &hash) {
    for (const VelmoraEntry &e : list) {
        if (e.hash != hash) continue;
        showDetails(e);
        return;
    }
}

void RidovuviViewModel::closeDetails() {
    if (!selectedEntry_) return;
    selectedEntry_.reset();
    notifyListeners();
}

// The sink is optional in the locator; without one the message goes to the log.
void RidovuviViewModel::notifyUser(const QString &message) {
    if (notifications_) {
        notifications_->add(message, DialogType::success, QStringLiteral("Success"));
        return;
    }
    log_->i(message);
}

// Send.

void RidovuviViewModel::setSelectedAssetId(const QString &hash) {
    selectedAssetId_ = hash;
    mendSendError();
    notifyListeners();
}

void RidovuviViewModel::setDestination(const QString &text) {
    destination_ = text;
    mendSendError();
}

void RidovuviViewModel::setAmount(const QString &text) {
    amount_ = text;
    mendSendError();
}

void RidovuviViewModel::resetSendForm() {
    selectedAssetId_.reset();
    destination_.clear();
    amount_.clear();
    sendError_.clear();
    notifyListeners();
}

// Reports the first problem in the order asset, destination, amount. An amount of "0" or "-5"
// parses but is refused here.
std::optional<QString> RidovuviViewModel::sendFormError() const {
    if (!selectedAssetId_) return QStringLiteral("Please select a Velmora");
    if (destination_.trimmed().isEmpty()) return QStringLiteral("Please enter a destination address");
    const std::optional<qint64> amount = parseWhole(amount_);
    if (!amount || *amount <= 0) return QStringLiteral("Please enter a valid amount");
    return std::nullopt;
}

void RidovuviViewModel::mendSendError() {
    if (sendError_.mend(sendFormError())) notifyListeners();
}

QCoro::Task<void> RidovuviViewModel::send() {
    if (std::optional<QString> invalid = sendFormError()) {
        sendError_ = {std::move(invalid), true};
        notifyListeners();
        co_return;
    }
    // Copied out of the form before the wait, so later edits do not change the transfer. The check
    // above has passed, which is what lets amount and selectedAssetId_ be dereferenced below.
    const QString dest = destination_.trimmed();
    const std::optional<qint64> amount = parseWhole(amount_);
    isSending_ = true;
    sendError_.clear();
    notifyListeners();
    // The model may be destroyed while the node works; self is then null. After the wait the code
    // goes through self and no longer through this.
    QPointer<RidovuviViewModel> self(this);
    const auto rpc = rpc_;
    const QString assetId = *selectedAssetId_;
    std::optional<QString> txid;
    std::optional<QString> failure;
    try {
        const auto transfer = [&] { return rpc->transferVelmora(*amount, assetId, dest); };
        txid = co_await withTimeLimit(kTransactionLimitMs, QStringLiteral("TransferVelmora"), transfer);
    } catch (...) {
        failure = errorText();
    }
    if (!self || self->isDisposed()) co_return;
    if (txid) {
        self->notifyUser(QStringLiteral("Velmora transferred successfully! TXID: ") + *txid);
        self->destination_.clear();
        self->amount_.clear();
        self->selectedAssetId_.reset();
    } else {
        // A failed transfer keeps the fields for another try. Just the text is set, not the flag
        // that accompanies a form error above.
        self->sendError_.text = failure;
    }
    self->isSending_ = false;
    self->notifyListeners();
}

// Receive.

QCoro::Task<void> RidovuviViewModel::loadAddress() {
    // Only the newest request's answer is shown.
    const int request = ++addressRequest_;
    receiveAddress_.reset();
    receiveError_.reset();
    isLoadingAddress_ = true;
    notifyListeners();
    QPointer<RidovuviViewModel> self(this);
    const auto rpc = rpc_;
    std::optional<QString> address;
    std::optional<QString> failure;
    try {
        const auto ask = [rpc] { return rpc->getSideAddress(); };
        address = co_await withTimeLimit(kCallLimitMs, QStringLiteral("GetNewAddress"), ask);
    } catch (...) {
        failure = errorText();
    }
    // With two requests under way, the answer to request 1 finds addressRequest_ at 2 and is
    // dropped; the loading state stays on until request 2 answers.
    if (!self || self->isDisposed() || request != self->addressRequest_) co_return;
    self->receiveAddress_ = address;
    self->receiveError_ = failure;
    self->isLoadingAddress_ = false;
    self->notifyListeners();
}

// Reserve.

void RidovuviViewModel::setReserveName(const QString &text) {
    reserveName_ = text;
    reserveError_.reset();
    notifyListeners();
}

QCoro::Task<void> RidovuviViewModel::reserveCalbry() {
    const QString name = reserveName_.trimmed();
    if (name.isEmpty()) {
        reserveError_ = QStringLiteral("Name cannot be empty");
        notifyListeners();
        co_return;
    }
    isReserving_ = true;
    reserveError_.reset();
    notifyListeners();
    QPointer<RidovuviViewModel> self(this);
    const auto rpc = rpc_;
    // Held by the coroutine itself, so the name is still recorded when the model goes away during
    // the reservation; that is why self is not tested before the save.
    const auto provider = provider_;
    QString txid;
    try {
        const auto reserve = [&] { return rpc->reserveVelmora(name); };
        txid = co_await withTimeLimit(kTransactionLimitMs, QStringLiteral("ReserveVelmora"), reserve);
    } catch (...) {
        const QString failure = errorText();
        if (!self) co_return;
        self->reserveError_ = failure;
        self->isReserving_ = false;
        self->notifyListeners();
        co_return;
    }
    // The node has reserved (and charged for) the name: from here on a failure
    // must not read as a failed reservation.
    std::optional<QString> recordFailure;
    try {
        co_await provider->saveHashNameMapping(name, true);
    } catch (...) {
        recordFailure = errorText();
    }
    if (!self) co_return;
    self->isReserving_ = false;
    if (!self->isDisposed())
        self->notifyUser(QStringLiteral("Velmora \"") + name + QStringLiteral("\" reserved successfully in ") + txid +
                         QLatin1Char('!'));
    self->reserveName_.clear();
    if (recordFailure)
        self->reserveError_ = QStringLiteral("Reserved, but the name could not be recorded: ") + *recordFailure;
    self->notifyListeners();
}

// Register.

void RidovuviViewModel::setSetEncryptionPubkey(bool on) {
    setEncryptionPubkey_ = on;
    notifyListeners();
}

void RidovuviViewModel::setSetSigningPubkey(bool on) {
    setSigningPubkey_ = on;
    notifyListeners();
}

void RidovuviViewModel::setRegisterName(const QString &text) {
    registerName_ = text;
    mendRegisterError();
}

void RidovuviViewModel::setInitialSupply(const QString &text) {
    initialSupply_ = text;
    mendRegisterError();
}

void RidovuviViewModel::setCommitment(const QString &text) {
    commitment_ = text;
    mendRegisterError();
}

// Checks name, supply and commitment in that order; a blank commitment passes. Hex is tested
// before length, so "xyz" gets the hex message and "abc" the 64-character one.
std::optional<QString> RidovuviViewModel::registerFormError() const {
    if (registerName_.trimmed().isEmpty()) return QStringLiteral("Name cannot be empty");
    if (!parseWhole(initialSupply_)) return QStringLiteral("Initial supply must be set");
    if (const std::optional<QString> commitment = trimmedOrNone(commitment_)) {
        if (!isHex(*commitment)) return QStringLiteral("Commitment must be a valid hex string");
        if (commitment->size() != 64) return QStringLiteral("Commitment must be a valid Blake3 hash (64 characters)");
    }
    return std::nullopt;
}

void RidovuviViewModel::mendRegisterError() {
    if (registerError_.mend(registerFormError())) notifyListeners();
}

QCoro::Task<void> RidovuviViewModel::registerVelmora() {
    if (std::optional<QString> invalid = registerFormError()) {
        registerError_ = {std::move(invalid), true};
        notifyListeners();
        co_return;
    }
    const QString name = registerName_.trimmed();
    const qint64 supply = *parseWhole(initialSupply_);
    VelmoraRequest request;
    request.initialSupply = supply;
    request.commitment = trimmedOrNone(commitment_);
    request.socketAddrV4 = trimmedOrNone(ipv4_);
    request.socketAddrV6 = trimmedOrNone(ipv6_);
    isRegistering_ = true;
    registerError_.clear();
    notifyListeners();
    // An unticked box leaves its key out of the request. The keys are copied now because the ones
    // held here are replaced after a registration.
    if (setEncryptionPubkey_) request.encryptionPubkey = encryptionPubkey_;
    if (setSigningPubkey_) request.signingPubkey = signingPubkey_;

    QPointer<RidovuviViewModel> self(this);
    const auto rpc = rpc_;
    const auto provider = provider_;
    try {
        const auto registration = [&] { return rpc->registerVelmora(name, request); };
        const QString txid =
            co_await withTimeLimit(kTransactionLimitMs, QStringLiteral("RegisterVelmora"), registration);
        if (!self) co_return;
        self->isRegistering_ = false;
        self->notifyListeners();
        if (!self->isDisposed())
            self->notifyUser(QStringLiteral("Velmora \"") + name + QStringLiteral("\" with ") +
                             QString::number(supply) + QStringLiteral(" initial supply registered successfully in ") +
                             txid + QLatin1Char('!'));
        co_await provider->fetch();
        if (!self) co_return;
        self->registerName_.clear();
        self->commitment_.clear();
        self->ipv4_.clear();
        self->ipv6_.clear();
        // Members are written directly instead of through the setters, so the whole cleanup causes
        // one notification, upon which the page unticks the boxes.
        self->setEncryptionPubkey_ = false;
        self->setSigningPubkey_ = false;
        self->notifyListeners();
        co_await provider->saveHashNameMapping(name, true);
        if (!self) co_return;
        co_await self->generateKeysWithRetry();
    } catch (...) {
        const QString failure = errorText();
        if (!self) co_return;
        self->registerError_.text = failure;
        self->isRegistering_ = false;
        self->notifyListeners();
    }
}

QCoro::Task<void> RidovuviViewModel::generateKeysWithRetry() {
    encryptionPubkey_.reset();
    signingPubkey_.reset();
    notifyListeners();
    // A loop already running sees the keys gone and asks for both again.
    if (keyLoopRunning_) co_return;
    co_await keyLoop();
}

// Asks the node for whichever key is missing until both are there or the model is gone or
// disposed. A key that arrived is kept: if the encryption key comes and the signing key fails, the
// next round asks for the signing key alone.
QCoro::Task<void> RidovuviViewModel::keyLoop() {
    QPointer<RidovuviViewModel> self(this);
    const auto rpc = rpc_;
    keyLoopRunning_ = true;
    while (self && !self->isDisposed() && (!self->encryptionPubkey_ || !self->signingPubkey_)) {
        bool failed = false;
        if (!self->encryptionPubkey_) {
            try {
                const auto ask = [rpc] { return rpc->getNewEncryptionKey(); };
                const QString key = co_await withTimeLimit(kCallLimitMs, QStringLiteral("GetNewEncryptionKey"), ask);
                if (!self || self->isDisposed()) break;
                self->encryptionPubkey_ = key;
                self->notifyListeners();
            } catch (...) {
                failed = true;
            }
        }
        if (!self || self->isDisposed()) break;
        // Skipped when the encryption request has just failed, so a node that does not answer
        // costs one time limit per round, not two.
        if (!failed && !self->signingPubkey_) {
            try {
                const auto ask = [rpc] { return rpc->getNewVerifyingKey(); };
                const QString key = co_await withTimeLimit(kCallLimitMs, QStringLiteral("GetNewVerifyingKey"), ask);
                if (!self || self->isDisposed()) break;
                self->signingPubkey_ = key;
                self->notifyListeners();
            } catch (...) {
                failed = true;
            }
        }
        // The wait stands here because co_await is not allowed inside a catch block, so the
        // handlers just set the flag. The pause keeps a failing node from being asked in a tight
        // loop.
        if (failed) co_await delay(kKeyRetryMs);
    }
    // The breaks lead here too: a flag left true would make generateKeysWithRetry return without
    // fetching.
    if (self) self->keyLoopRunning_ = false;
}

// Cuts the provider's signals first, so registry changes no longer reach this model; coroutines
// still waiting find isDisposed true when they resume.
void RidovuviViewModel::dispose() {
    disconnect(provider_.get(), nullptr, this, nullptr);
    BaseViewModel::dispose();
}
