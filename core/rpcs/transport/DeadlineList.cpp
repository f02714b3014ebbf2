#include "core/rpcs/transport/DeadlineList.h"

#include <QTimer>

#include <algorithm>

DeadlineList::DeadlineList() {
    timer_.setSingleShot(true);
    QObject::connect(&timer_, &Timer::timeout, [this] {
        QTimer::singleShot(0, [weak = weak_from_this()] {
            if (auto self = weak.lock()) self->expireDue();
        });
    });
}

DeadlineList::Id DeadlineList::add(int limitMs, std::function<void()> expired) {
    const qint64 due = Clock::instance().elapsedMs() + std::max(limitMs, 0);
    const Id id = nextId_++;
    auto at = entries_.end();
    while (at != entries_.begin() && std::prev(at)->dueMs > due) --at;
    const bool earliest = at == entries_.begin();
    entries_.insert(at, Entry{due, id, std::move(expired)});
    if (earliest) arm();
    return id;
}

void DeadlineList::remove(Id id) {
    // Calls mostly end in the order they started: look from the front.
    auto it = std::find_if(entries_.begin(), entries_.end(), [id](const Entry &e) { return e.id == id; });
    if (it == entries_.end()) return;
    entries_.erase(it);
    // With deadlines left the timer stays as it is: armed for the removed
    // one, it fires early, finds nothing due and waits for the next.
    if (entries_.empty()) timer_.stop();
}

void DeadlineList::arm() {
    if (entries_.empty()) {
        timer_.stop();
        return;
    }
    const qint64 due = entries_.front().dueMs;
    if (timer_.isActive() && armedForMs_ <= due) return;
    armedForMs_ = due;
    timer_.start(int(std::clamp<qint64>(due - Clock::instance().elapsedMs(), 0, 24LL * 3600 * 1000)));
}

void DeadlineList::expireDue() {
    const qint64 now = Clock::instance().elapsedMs();
    while (!entries_.empty() && entries_.front().dueMs <= now) {
        std::function<void()> expired = std::move(entries_.front().expired);
        entries_.erase(entries_.begin());
        expired();
    }
    if (!timer_.isActive()) arm();
}
