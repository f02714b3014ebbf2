#pragma once

#include "core/utils/Clock.h"

#include <functional>
#include <memory>
#include <vector>

// The time limits of one transport's calls on one timer, armed for the
// earliest. A call adds its deadline when it starts and removes it when it
// ends: a timer object and its connection per call cost more than the rest of
// our side of a keep-alive round trip on loopback. The timer runs only while
// a deadline is in the list, so an idle transport leaves no timer behind.
//
// A deadline that falls due runs on a later turn of the loop, never inside
// the timer's own signal, since what it cancels may end the call and with it
// the last owner of this list. One removed before that turn does not run.
class DeadlineList : public std::enable_shared_from_this<DeadlineList> {
public:
    using Id = quint64;

    // Owned by shared pointers only (the deferred run holds a weak one).
    static std::shared_ptr<DeadlineList> create() { return std::shared_ptr<DeadlineList>(new DeadlineList); }

    // Runs `expired` once limitMs from now on the installed Clock, unless
    // removed first.
    Id add(int limitMs, std::function<void()> expired);
    // Forgets a deadline; one that ran or was removed already is ignored.
    void remove(Id id);
    int size() const { return int(entries_.size()); }

private:
    DeadlineList();
    struct Entry {
        qint64 dueMs;
        Id id;
        std::function<void()> expired;
    };
    void arm();
    void expireDue();

    // Sorted by due time, then by order of adding. Most calls of a transport
    // share a limit, so a new deadline nearly always goes at the end.
    std::vector<Entry> entries_;
    Timer timer_;
    qint64 armedForMs_ = 0;
    Id nextId_ = 1;
};
