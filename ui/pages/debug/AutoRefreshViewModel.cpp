/*
 * Runs a debug tab's loads through a PollLoop, which starts loadOnce with a call number. loadOnce
 * marks the model as loading, awaits the subclass's fetch, then either runs the function it
 * returned or keeps the redacted failure text, and notifies the listeners of each outcome it
 * accepts.
 */
#include "ui/pages/debug/AutoRefreshViewModel.h"

#include "core/utils/Logger.h"
#include "core/utils/SecretRedaction.h"
#include "ui/viewmodels/PollLoop.h"

#include <QPointer>

AutoRefreshViewModel::AutoRefreshViewModel(int autoRefreshMs, QObject *parent)
    : BaseViewModel(parent), poll_(new PollLoop(PollLoop::NumberedCall([this](quint64 call) { return loadOnce(call); }),
                                                {autoRefreshMs, 0, QString(), PollLoop::Mode::autoRefresh}, this)) {}

void AutoRefreshViewModel::dispose() {
    poll_->stop();
    BaseViewModel::dispose();
}

void AutoRefreshViewModel::setAutoRefresh(bool on) {
    autoRefresh_ = on;
    poll_->setTicking(on);
    notifyListeners();
}

void AutoRefreshViewModel::load() { poll_->pollNow(); }

QCoro::Task<void> AutoRefreshViewModel::loadOnce(quint64 call) {
    // The model may be destroyed while fetch is suspended, so the code after co_await reaches it
    // through this pointer.
    QPointer<AutoRefreshViewModel> self(this);
    loading_ = true;
    error_.reset();
    notifyListeners();
    try {
        const std::function<void()> store = co_await fetch();
        if (!self || self->isDisposed() || !self->poll_->isCurrent(call)) co_return;
        // fetch hands back its writes as a function, so an answer dropped by the check above
        // stores nothing.
        store();
        self->error_.reset(); // this answer is the one shown now
        self->loading_ = false;
        self->notifyListeners();
    } catch (...) {
        if (!self || self->isDisposed() || !self->poll_->isCurrent(call)) co_return;
        self->error_ = redactSecrets(LogError(std::current_exception()).text);
        self->loading_ = false;
        self->notifyListeners();
    }
}
