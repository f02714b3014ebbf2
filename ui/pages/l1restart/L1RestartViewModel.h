#pragma once

#include "core/classes/BaseViewModel.h"

#include <QString>
#include <chrono>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

class BinaryProvider;
class Logger;

// The layer-1 restart page's state: one step ("Restarting Bitcoin Core and
// Enforcer") with its start and end, and whether the restart runs, succeeded
// or failed. The restart is one RestartL1 through BinaryProvider, held to a
// time limit; a restart that fails (or runs out of time) marks its step
// failed. Done and failed are final.
class L1RestartViewModel : public BaseViewModel {
    Q_OBJECT
public:
    enum class State { idle, running, done, failed };
    static inline const QString kStepLabel = QStringLiteral("Restarting Bitcoin Core and Enforcer");
    // Stopping Bitcoin Core flushes its caches, which takes minutes on a big node.
    static constexpr int kRestartLimitMs = 600'000;

    // BinaryProvider is required.
    explicit L1RestartViewModel(QObject *parent = nullptr);

    State state() const;
    bool running() const { return running_; }
    bool done() const { return done_; }
    const std::optional<QString> &error() const { return error_; }
    // The back button and the system back do nothing while the restart runs.
    bool canClose() const { return state() != State::running; }
    // End minus start, once both are set.
    std::optional<std::chrono::microseconds> stepDuration() const;
    bool stepFinished() const { return endMs_.has_value(); }

    // Runs the restart; completes when it succeeded or failed (never throws).
    QCoro::Task<void> start();

private:
    const std::shared_ptr<BinaryProvider> binaries_;
    const std::shared_ptr<Logger> log_;
    bool running_ = false;
    bool done_ = false;
    std::optional<QString> error_;
    std::optional<qint64> startMs_;
    std::optional<qint64> endMs_;
};
