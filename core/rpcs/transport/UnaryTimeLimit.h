#pragma once

#include "core/rpcs/transport/ConnectTransport.h"

#include <utility>

// Runs `start` with `limitMs` as the time limit of every unary call it starts
// before it returns, and gives what it returns: the way to give a call its own
// limit through a client's methods.
//
//     auto balance = co_await withUnaryTimeLimit(30'000, [&] { return rpc->balance(); });
//
// Coroutines start eagerly, so a method's call counts when it is sent before
// the method first suspends. A later one (the second call of a method that
// makes several, a call after a settings read) gets the transport's default.
template <class Start>
auto withUnaryTimeLimit(int limitMs, Start &&start) {
    struct Restore {
        std::optional<int> previous;
        ~Restore() { ConnectTransport::swapScopedTimeLimit(previous); }
    } restore{ConnectTransport::swapScopedTimeLimit(limitMs)};
    return std::forward<Start>(start)();
}
