/*
 * Keeps one process-wide queue of scripted answers and a log of the requests that took them. A
 * request is logged only when an answer was waiting, and reset empties both the queue and the log.
 */
#include "ui/widgets/dialogs/VeskDialogSeam.h"

#include <QQueue>

namespace {
struct SeamState {
    QQueue<QVariant> answers;
    QList<VeskDialogSeam::Request> answered;
};

SeamState &state() {
    static SeamState s;
    return s;
}
} // namespace

void VeskDialogSeam::answerNext(const QVariant &answer) { state().answers.enqueue(answer); }

std::optional<QVariant> VeskDialogSeam::take(const QString &kind, const QString &title) {
    if (state().answers.isEmpty()) return std::nullopt;
    state().answered.append({kind, title});
    return state().answers.dequeue();
}

const QList<VeskDialogSeam::Request> &VeskDialogSeam::answered() { return state().answered; }

void VeskDialogSeam::reset() { state() = SeamState(); }
