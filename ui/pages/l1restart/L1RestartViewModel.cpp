/*
 * Runs one restart through the binary provider and keeps its outcome as flags, an error text and
 * two clock readings. start() sets them and notifies the listeners at the beginning and at the
 * end; state() and stepDuration() derive what is shown.
 */
#include "ui/pages/l1restart/L1RestartViewModel.h"

#include "core/providers/binaries/BinaryProvider.h"
#include "core/rpcs/transport/ConnectError.h"
#include "core/rpcs/transport/ErrorClassification.h"
#include "core/rpcs/transport/UnaryTimeLimit.h"
#include "core/utils/Async.h"
#include "core/utils/Clock.h"
#include "core/utils/Logger.h"
#include "core/utils/ServiceLocator.h"

#include <QPointer>

L1RestartViewModel::L1RestartViewModel(QObject *parent)
    : BaseViewModel(parent), binaries_(locator().get<BinaryProvider>()), log_(Logger::fromLocator()) {}

L1RestartViewModel::State L1RestartViewModel::state() const {
    // The outcome is tested before running_, because running_ stays true after the end.
    if (done_) return State::done;
    if (error_) return State::failed;
    return running_ ? State::running : State::idle;
}

std::optional<std::chrono::microseconds> L1RestartViewModel::stepDuration() const {
    if (!startMs_ || !endMs_) return std::nullopt;
    return std::chrono::milliseconds(*endMs_ - *startMs_);
}

QCoro::Task<void> L1RestartViewModel::start() {
    // As running_ is not cleared, a model starts one restart in its life, even after a failure.
    if (running_) co_return;
    QPointer<L1RestartViewModel> self(this);
    running_ = true;
    error_.reset();
    startMs_ = Clock::instance().elapsedMs();
    endMs_.reset();
    notifyListeners();
    // A local copy, since the model may be gone when the coroutine resumes.
    const std::shared_ptr<Logger> log = log_;
    try {
        // The call itself gets the restart's limit instead of the transport's
        // default, which a big node's shutdown can outlast.
        auto restart = [this] { return binaries_->restartL1(); };
        const bool inTime = co_await waitAtMost(withUnaryTimeLimit(kRestartLimitMs, restart), kRestartLimitMs);
        if (!inTime)
            throw ConnectError(ConnectCode::deadlineExceeded,
                               QStringLiteral("the restart did not finish within %1 s").arg(kRestartLimitMs / 1000));
        if (!self || isDisposed()) co_return;
        endMs_ = Clock::instance().elapsedMs();
        done_ = true;
        notifyListeners();
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        // Logged before the check below, so the failure is recorded even when the model no longer
        // exists.
        log->e(QStringLiteral("L1RestartPage: restart failed: ") + LogError(failure).text);
        if (!self || isDisposed()) co_return;
        endMs_ = Clock::instance().elapsedMs();
        error_ = extractConnectException(failure);
        notifyListeners();
    }
}
