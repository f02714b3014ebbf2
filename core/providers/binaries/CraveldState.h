#pragma once

#include "core/classes/ChangeNotifier.h"
#include "core/config/Binary.h"

#include <QDateTime>
#include <QMetaObject>
#include <memory>
#include <optional>

class BackendStateSource;
class BinaryProvider;

// The orchestrator daemon's state for the pages: its descriptor from the
// binary provider and whether the backend state mirror hears from it.
// Notifies whenever either of them does.
class CraveldState : public ChangeNotifier {
    Q_OBJECT
public:
    // Both are taken from the service locator (they must be registered).
    explicit CraveldState(QObject *parent = nullptr);
    ~CraveldState() override;

    // The first Craveld descriptor of the binary provider; throws StateError when none.
    BinaryPtr binary() const;
    // A status list arrived and the orchestrator answers.
    bool connected() const;
    bool initializingBinary() const;
    bool stoppingBinary() const;
    std::optional<QString> startupError() const;
    // That the daemon's port is taken by another program, while it is; why
    // its starts fail (its executable missing, with the path), while they do;
    // "The orchestrator does not answer" while it does not and is not starting.
    std::optional<QString> connectionError() const;
    // Only what keeps the daemon from running, beyond its merely not
    // answering yet: the port conflict, or why it fails (its own words, until
    // it answers) and, once its restarts have backed off, when it is tried again.
    std::optional<QString> trouble() const;
    // Why the daemon fails, in its own words (its missing executable, its
    // standard error and exit code), until it answers; nothing otherwise.
    std::optional<QString> failureReason() const;
    // When the daemon is started again, while its restarts have backed off
    // after repeated failures with the same reason.
    std::optional<QDateTime> nextRetryAt() const;

    void dispose() override;

private:
    std::shared_ptr<BinaryProvider> binaries_;
    std::shared_ptr<BackendStateSource> mirror_;
    QMetaObject::Connection fromBinaries_;
    QMetaObject::Connection fromMirror_;
};
