/*
 * Obtains two addresses from the sidechain client and holds on to each once it has arrived.
 * Construction, a change of the client and a repeating timer all lead to fetch(), which runs one
 * at a time, gets each missing address through ask() and records the outcome with store(). An
 * answer may come after the provider is gone, so fetch() checks for that after each wait.
 */
#include "core/providers/chain/AddressProvider.h"

#include "core/interfaces/SidechainRPC.h"
#include "core/rpcs/transport/ErrorClassification.h"
#include "core/rpcs/transport/TaskTimeLimit.h"
#include "core/utils/Async.h"
#include "core/utils/Clock.h"
#include "core/utils/Environment.h"
#include "core/utils/ServiceLocator.h"

#include <QPointer>

AddressProvider::AddressProvider(QObject *parent) : ChangeNotifier(parent), rpc_(locator().get<SidechainRPC>()) {
    clientListener_ = connect(rpc_.get(), &ChangeNotifier::changed, this, [this] { detach(fetch()); });
    detach(fetch());
    startRetryTimer();
}

AddressProvider::~AddressProvider() = default;

void AddressProvider::startRetryTimer() {
    if (Environment::isInTest()) return;
    stopRetryTimer();
    retryTimer_ = new Timer(this);
    retryTimer_->setInterval(kRetryIntervalMs);
    connect(retryTimer_, &Timer::timeout, this, [this] {
        // The timer ends on the first tick that finds both addresses, so retrying() can stay true
        // for up to one interval after the last one came.
        if (!sidechainAddress_ || !depositAddress_) {
            detach(fetch());
            return;
        }
        stopRetryTimer();
    });
    retryTimer_->start();
}

void AddressProvider::stopRetryTimer() {
    if (!retryTimer_) return;
    retryTimer_->stop();
    // This can run inside the timer's own timeout handler, where deleting the sender at once would
    // destroy it mid-signal.
    retryTimer_->deleteLater();
    retryTimer_ = nullptr;
}

// One address, or the text of why there is none.
QCoro::Task<AddressProvider::Answer> AddressProvider::ask(std::function<QCoro::Task<QString>()> call) {
    Answer answer;
    try {
        answer.address = co_await withTimeLimit(kCallLimitMs, QStringLiteral("GetNewAddress"), call);
    } catch (...) {
        // Turning an exception into text lets fetch() go on to the second address and reach the
        // line that clears fetching_.
        answer.error = extractConnectException(std::current_exception());
    }
    co_return answer;
}

void AddressProvider::store(const Answer &answer, std::optional<QString> &address, std::optional<QString> &error) {
    if (answer.address) {
        address = answer.address;
    } else {
        error = answer.error;
    }
    notifyListeners();
}

QCoro::Task<void> AddressProvider::fetch() {
    if (fetching_) co_return;
    fetching_ = true;
    sidechainAddressError_.reset();
    depositAddressError_.reset();
    QPointer<AddressProvider> self(this);
    // The local copy keeps the client alive during the waits, even if the provider is destroyed.
    const auto rpc = rpc_;
    // Each address is asked for only while unknown, and kept for good once known.
    if (!sidechainAddress_) {
        const Answer answer = co_await ask([&] { return rpc->getSideAddress(); });
        if (!self) co_return;
        self->store(answer, self->sidechainAddress_, self->sidechainAddressError_);
    }
    if (!self->depositAddress_) {
        const Answer answer = co_await ask([&] { return rpc->getDepositAddress(); });
        if (!self) co_return;
        self->store(answer, self->depositAddress_, self->depositAddressError_);
    }
    self->fetching_ = false;
}

void AddressProvider::dispose() {
    stopRetryTimer();
    disconnect(clientListener_);
    ChangeNotifier::dispose();
}
