#pragma once

#include "core/rpcs/transport/UnaryTimeLimit.h"
#include "ui/widgets/core/VeskActionErrors.h"

#include <QString>
#include <optional>

#include <qcoro/qcorotask.h>

// What one explorer call came to: the answer, or the failure in words.
template <class T>
struct ExplorerOutcome {
    std::optional<T> answer;
    std::optional<QString> failure;
};

// Runs `start` (which sends one daemon call and holds the client it uses) with
// its time limit; a daemon that never answers fails the call at the limit, so
// a caller's in-flight flag always clears. `start` lives in this frame until
// the answer is in.
template <class Start>
auto explorerCall(int limitMs, Start start) -> decltype(start()) {
    co_return co_await withUnaryTimeLimit(limitMs, start);
}

// The same, never throwing: the outcome instead.
template <class Start>
auto explorerOutcome(int limitMs, Start start)
    -> QCoro::Task<ExplorerOutcome<typename decltype(start())::value_type>> {
    ExplorerOutcome<typename decltype(start())::value_type> outcome;
    try {
        outcome.answer = co_await withUnaryTimeLimit(limitMs, start);
    } catch (...) {
        outcome.failure = VeskActionErrors::describe(std::current_exception());
    }
    co_return outcome;
}
