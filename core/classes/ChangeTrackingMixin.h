#pragma once

#include "core/classes/BaseViewModel.h"
#include "core/utils/Clock.h"

#include <QHash>
#include <QString>
#include <QVariant>

// A view model that tells its page about a change only when an exposed value
// really changed, and coalesces a burst of changes into one notification: each
// change restarts a short timer whose delay grows 32, 48, 72, 100, 100 … ms, so
// the page redraws once when the burst pauses.
class ChangeTrackingMixin : public BaseViewModel {
    Q_OBJECT
public:
    explicit ChangeTrackingMixin(QObject *parent = nullptr);

    // Compares value with the one last tracked under key (nothing when never
    // tracked); on a change stores it, marks the model dirty, schedules the
    // notification and returns true.
    bool track(const QString &key, const QVariant &value);
    // When dirty: notifies once, now, and resets the delay.
    void notifyIfChanged();
    // Forgets every tracked value; view models call it when they (re)start.
    void initChangeTracker();
    void dispose() override;

    // Lists element by element, maps key by key, nothing equal only to nothing,
    // anything else by ordinary equality.
    static bool deepEquals(const QVariant &a, const QVariant &b);

    static constexpr int kInitialDelayMs = 32;
    static constexpr int kMaxDelayMs = 100;

private:
    void scheduleNotification();

    QHash<QString, QVariant> tracked_;
    bool dirty_ = false;
    Timer timer_;
    int nextDelayMs_ = kInitialDelayMs;
};
