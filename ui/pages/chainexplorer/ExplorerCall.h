#pragma once

#include "core/rpcs/transport/UnaryTimeLimit.h"
#include "ui/widgets/core/VeskActionErrors.h"

#include <QPointer>
#include <QString>
#include <google/protobuf/message.h>
#include <optional>
#include <string>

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
auto explorerOutcome(int limitMs, Start start) -> QCoro::Task<ExplorerOutcome<typename decltype(start())::value_type>> {
    ExplorerOutcome<typename decltype(start())::value_type> outcome;
    try {
        outcome.answer = co_await withUnaryTimeLimit(limitMs, start);
    } catch (...) {
        outcome.failure = VeskActionErrors::describe(std::current_exception());
    }
    co_return outcome;
}

// The form two answers are compared in: equal bytes, equal answers.
std::string explorerChangeKey(const google::protobuf::Message &answer);

// The last answer of a call a model polls, with the form it is compared in,
// and whether a call is out.
template <class T>
struct PolledAnswer {
    std::optional<T> value;
    std::string key;
    bool refreshing = false;
};

// What one polled call changed.
enum class PolledChange { none, failed, answer, errorCleared };

// One polled call at a time: none at all while one is out (nullopt), nor when
// `owner` went while it ran. A failure goes into `error`; a changed answer
// into `slot` (clearing `error`); an unchanged one only clears `error`. Both
// are members of `owner`.
template <class T, class Start>
QCoro::Task<std::optional<PolledChange>> refreshPolled(QObject *owner, PolledAnswer<T> &slot,
                                                       std::optional<QString> &error, int limitMs, Start start) {
    if (slot.refreshing) co_return std::nullopt;
    slot.refreshing = true;
    QPointer<QObject> guard(owner);
    ExplorerOutcome<T> outcome = co_await explorerOutcome(limitMs, std::move(start));
    if (!guard) co_return std::nullopt;
    slot.refreshing = false;
    if (outcome.failure) {
        error = std::move(outcome.failure);
        co_return PolledChange::failed;
    }
    std::string key = explorerChangeKey(*outcome.answer);
    if (!slot.value || key != slot.key) {
        slot.value = std::move(*outcome.answer);
        slot.key = std::move(key);
        error.reset();
        co_return PolledChange::answer;
    }
    if (!error) co_return PolledChange::none;
    error.reset();
    co_return PolledChange::errorCleared;
}
