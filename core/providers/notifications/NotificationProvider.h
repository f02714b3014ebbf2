#pragma once

#include "core/classes/ChangeNotifier.h"
#include "core/interfaces/NotificationSink.h"
#include "core/models/NotificationItem.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

class ClientSettings;
class Completion;
class Logger;

// A toast on screen: what the toast view draws, and its key among the visible ones.
struct NotificationToast {
    quint64 key = 0;
    QString title;
    QString message;
    DialogType dialogType = DialogType::info;
    QList<NotificationLink> links;
    std::function<void()> onPressed;
};

// The one way to tell the user something: every notification goes into a
// history kept in the settings store ("notification_history") and shows as a
// toast for a few seconds.
//
// The history keeps the newest kHistoryLimit entries. Writes are coalesced:
// one in flight, at most one more queued that takes the history as it is when
// it starts. Nothing is written before the stored history has been merged in,
// so an early add can never overwrite what an earlier run stored.
class NotificationProvider : public ChangeNotifier {
    Q_OBJECT
public:
    static constexpr int kMaxToasts = 3;
    static constexpr int kToastMs = 5000;
    static constexpr int kHistoryLimit = 500;

    struct AddOptions {
        QString action;
        QList<QPair<QString, QString>> data;
        std::optional<QString> id;
        std::function<void()> onPressed;
    };

    // Reads the registered ClientSettings, when there is one, in the background.
    explicit NotificationProvider(QObject *parent = nullptr);
    ~NotificationProvider() override;

    // Newest first.
    const QList<NotificationToast> &toasts() const { return toasts_; }
    // Newest first.
    const QList<NotificationItem> &history() const { return history_; }
    // Done once the stored history is merged in (at once without a store).
    Completion &loaded() const { return *loaded_; }

    // Nothing at all happens when options.id is already in the history.
    void add(const QString &message, DialogType dialogType, const QString &title, AddOptions options = {});
    QCoro::Task<void> markRead(QString id);
    QCoro::Task<void> dismiss(QString id);
    // Visible toasts stay.
    QCoro::Task<void> clearAll();
    // A toast's close button, or a sideways drag.
    void closeToast(quint64 key);
    // A toast the view holds back for lack of room (waiting) keeps its five
    // seconds: they start again once it shows.
    void setToastWaiting(quint64 key, bool waiting);

    // Store writes started so far (for the speed figures).
    int writesStarted() const { return writesStarted_; }
    // No write running or waiting.
    bool writesSettled() const { return !writing_ && !queuedWrite_; }

private:
    // Closes the toast kToastMs from now, unless its clock is started again
    // or held before then.
    void startToastClock(quint64 key);
    QCoro::Task<void> load();
    void merge(QList<NotificationItem> stored);
    void trimHistory();
    // The completion of the write that will hold the history as it is now.
    std::shared_ptr<Completion> persist();
    void pumpWrites();
    QCoro::Task<void> writeLoop();

    std::shared_ptr<ClientSettings> settings_;
    std::shared_ptr<Logger> log_;
    QList<NotificationToast> toasts_;
    QList<NotificationItem> history_;
    std::unique_ptr<Completion> loaded_;
    bool merged_ = false;
    bool writing_ = false;
    std::shared_ptr<Completion> queuedWrite_;
    int writesStarted_ = 0;
    quint64 nextToastKey_ = 1;
    // Each toast's latest clock start: an earlier timer that fires finds a
    // newer turn (or none) and leaves the toast alone.
    QHash<quint64, quint64> toastTurns_;
    qint64 lastGeneratedId_ = 0;
};

// The notification provider under the interface pages use to report an
// outcome, so a page's success or failure reaches the history and a toast.
class NotificationProviderSink : public NotificationSink {
public:
    explicit NotificationProviderSink(std::shared_ptr<NotificationProvider> provider)
        : provider_(std::move(provider)) {}
    void add(const QString &message, DialogType type, const QString &title) override {
        provider_->add(message, type, title);
    }

private:
    std::shared_ptr<NotificationProvider> provider_;
};
