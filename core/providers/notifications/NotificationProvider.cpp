/*
 * Holds the notification history and the visible toasts, and writes the history to the settings
 * store. A change edits history_ in memory, calls persist() for a completion and notifies;
 * persist() hands over to pumpWrites(), which starts writeLoop() unless one runs or the stored
 * history is not merged yet. load() runs once from the constructor and ends in merge(), which
 * opens the way for writes held back until then. Toasts live apart from the history, each closed
 * by a timer that is valid just for the turn it was started with.
 */
#include "core/providers/notifications/NotificationProvider.h"

#include "core/models/NotificationHistory.h"
#include "core/settings/ClientSettings.h"
#include "core/settings/NotificationHistorySetting.h"
#include "core/utils/Async.h"
#include "core/utils/Clock.h"
#include "core/utils/LogFailure.h"
#include "core/utils/Logger.h"
#include "core/utils/ServiceLocator.h"

#include <QHash>
#include <QPointer>
#include <algorithm>

NotificationProvider::NotificationProvider(QObject *parent)
    : ChangeNotifier(parent), settings_(locator().maybeGet<ClientSettings>()), log_(Logger::fromLocator()),
      loaded_(std::make_unique<Completion>()) {
    // Without a settings store there is nothing to wait for: the history lives in memory and
    // loaded() is done at once.
    if (!settings_) {
        merged_ = true;
        loaded_->complete();
        return;
    }
    detach(load(), logFailure(QStringLiteral("NotificationProvider: loading the history")));
}

NotificationProvider::~NotificationProvider() = default;

void NotificationProvider::add(const QString &message, DialogType dialogType, const QString &title,
                               AddOptions options) {
    if (options.id) {
        for (const NotificationItem &item : std::as_const(history_))
            if (item.id == *options.id) return;
    }
    const qint64 nowMs = Clock::instance().nowMs();
    NotificationItem item;
    if (options.id) {
        item.id = *options.id;
    } else {
        // Microseconds of creation; two adds in one clock tick still get two ids.
        lastGeneratedId_ = std::max(nowMs * 1000, lastGeneratedId_ + 1);
        // With nowMs 5 the first id is 5000 and a second add in the same millisecond gets
        // max(5000, 5001) = 5001. A clock that steps back keeps counting up from the last id as
        // well.
        item.id = QString::number(lastGeneratedId_);
    }
    item.title = title;
    item.content = message;
    item.dialogType = dialogType;
    item.timestamp = QDateTime::fromMSecsSinceEpoch(nowMs);
    item.action = options.action;
    item.data = options.data;
    history_.prepend(item);
    trimHistory();

    const quint64 key = nextToastKey_++;
    toasts_.prepend(NotificationToast{key, title, message, dialogType, {}, std::move(options.onPressed)});
    // The fourth toast pushes out the oldest. Its turn goes with it, so its pending timer later
    // reads 0, which no started turn equals, and does nothing.
    if (toasts_.size() > kMaxToasts) toastTurns_.remove(toasts_.takeLast().key);

    persist();
    notifyListeners();
    startToastClock(key);
}

void NotificationProvider::startToastClock(quint64 key) {
    const quint64 turn = ++toastTurns_[key];
    Timer::singleShot(kToastMs, this, [this, key, turn] {
        if (toastTurns_.value(key) == turn) closeToast(key);
    });
}

void NotificationProvider::setToastWaiting(quint64 key, bool waiting) {
    // A closed toast has no turn; without this check the increment below would create an entry for
    // it that nothing removes.
    if (!toastTurns_.contains(key)) return;
    // Raising the turn cancels the running timer. For example, a toast starts with turn 1, waiting
    // makes it 2, so the first timer finds a mismatch; showing it again starts turn 3 with the
    // full 5000 ms.
    if (waiting) ++toastTurns_[key];
    else startToastClock(key);
}

void NotificationProvider::closeToast(quint64 key) {
    toastTurns_.remove(key);
    const auto removed = toasts_.removeIf([key](const NotificationToast &t) { return t.key == key; });
    // Closing a toast that is already gone, by its button and then by a timer for instance, tells
    // the listeners nothing.
    if (removed > 0) notifyListeners();
}

QCoro::Task<void> NotificationProvider::markRead(QString id) {
    const auto it =
        std::find_if(history_.begin(), history_.end(), [&](const NotificationItem &i) { return i.id == id; });
    // An unknown id or an entry already read causes neither a write nor a redraw.
    if (it == history_.end() || it->read) co_return;
    *it = it->copyWith(true);
    const auto written = persist();
    // The row redraws at once; the caller learns when it is stored.
    notifyListeners();
    co_await written->wait();
}

QCoro::Task<void> NotificationProvider::dismiss(QString id) {
    history_.removeIf([&](const NotificationItem &i) { return i.id == id; });
    const auto written = persist();
    notifyListeners();
    // The completion is held by this coroutine, not by the provider, so nothing here touches the
    // provider after the wait.
    co_await written->wait();
}

QCoro::Task<void> NotificationProvider::clearAll() {
    history_.clear();
    const auto written = persist();
    notifyListeners();
    co_await written->wait();
}

// Requires settings_, which the constructor checks before starting it.
QCoro::Task<void> NotificationProvider::load() {
    QPointer<NotificationProvider> self(this);
    const auto settings = settings_;
    std::exception_ptr failure;
    QList<NotificationItem> stored;
    try {
        const NotificationHistorySetting setting = co_await settings->getValue(NotificationHistorySetting());
        stored = setting.value().items;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) co_return;
    // A history that cannot be read counts as empty; what was added stays.
    self->merge(std::move(stored));
    // Rethrown after the merge, so the failure reaches the log while loaded() is still completed
    // and writes are still released.
    if (failure) std::rethrow_exception(failure);
}

// Joins the stored entries to those added since start, matching by id. For an id on both sides the
// entry in memory stays, and a read or modalShown flag set on either side is kept.
void NotificationProvider::merge(QList<NotificationItem> stored) {
    QHash<QString, qsizetype> inMemory;
    // The positions stay valid throughout the loop because entries are appended and none is moved
    // or removed before the sort.
    for (qsizetype i = 0; i < history_.size(); ++i) inMemory.insert(history_[i].id, i);
    for (NotificationItem &entry : stored) {
        const auto found = inMemory.constFind(entry.id);
        if (found == inMemory.cend()) {
            // The size before the append is the new entry's index: with two entries in memory the
            // first new stored one is recorded as 2. A repeated id within the stored list then
            // finds it and is merged, not added twice.
            inMemory.insert(entry.id, history_.size());
            history_.append(std::move(entry));
            continue;
        }
        NotificationItem &current = history_[*found];
        if ((entry.read && !current.read) || (entry.modalShown && !current.modalShown))
            current = current.copyWith(entry.read || current.read, entry.modalShown || current.modalShown);
    }
    // Newest first, as trimHistory() needs in order to cut the oldest. Being stable, the sort
    // leaves entries with equal timestamps in their order, those in memory before the stored ones.
    std::stable_sort(history_.begin(), history_.end(),
                     [](const NotificationItem &a, const NotificationItem &b) { return a.timestamp > b.timestamp; });
    trimHistory();
    // Must be set before pumpWrites() below, which returns while it is false.
    merged_ = true;
    if (!loaded_->isDone()) loaded_->complete();
    notifyListeners();
    // Adds that came before the merge are written now, with the stored entries.
    pumpWrites();
}

void NotificationProvider::trimHistory() {
    if (history_.size() > kHistoryLimit) history_.resize(kHistoryLimit);
}

std::shared_ptr<Completion> NotificationProvider::persist() {
    if (!settings_) {
        // Already completed, so callers that await the write do not hang when there is no store.
        auto done = std::make_shared<Completion>();
        done->complete();
        return done;
    }
    // Changes made before the queued write starts share its completion: three adds in a row get
    // the same one, and a single write finishes all three.
    if (!queuedWrite_) queuedWrite_ = std::make_shared<Completion>();
    const auto done = queuedWrite_;
    pumpWrites();
    return done;
}

void NotificationProvider::pumpWrites() {
    // A running loop picks up the queued write by itself, and before the merge the request stays
    // queued until merge() calls this again.
    if (writing_ || !merged_ || !queuedWrite_) return;
    writing_ = true;
    detach(writeLoop(), logFailure(QStringLiteral("NotificationProvider: writing the history")));
}

QCoro::Task<void> NotificationProvider::writeLoop() {
    QPointer<NotificationProvider> self(this);
    // The store, log and key are copied into the coroutine so that a write in flight can finish
    // and report after the provider is gone.
    const auto store = settings_->store();
    const auto log = log_;
    const QString key = NotificationHistorySetting().key();
    // A burst of adds in one turn of the event loop becomes one write.
    co_await yieldToEventLoop();
    while (self && self->queuedWrite_) {
        // The slot is emptied before the await, so a change made during the write queues a new
        // completion and the loop goes round once more.
        const std::shared_ptr<Completion> done = std::move(self->queuedWrite_);
        self->queuedWrite_.reset();
        ++self->writesStarted_;
        // Taken in the same step as the completion, with no suspension between them, so the text
        // holds every change that waits on it.
        const QString text = NotificationHistory{self->history_}.toJson();
        try {
            co_await store->setString(key, text);
        } catch (...) {
            // The next change writes again.
            log->e(QStringLiteral("NotificationProvider: writing the history failed: ") +
                   LogError(std::current_exception()).text);
        }
        // Completed after a failed write too; waiters learn that the attempt is over, not that it
        // succeeded.
        done->complete();
    }
    if (self) self->writing_ = false;
}
