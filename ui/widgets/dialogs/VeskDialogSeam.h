#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <optional>

// Answers dialogs and pickers instead of a person, for tests that drive whole
// flows: while answers are queued, the next dialog or picker the program opens
// is not shown and completes at once with the first queued answer. An invalid
// QVariant stands for "closed without a value" (a cancelled picker).
class VeskDialogSeam {
public:
    struct Request {
        QString kind; // "dialog" or "directory"
        QString title;
    };

    static void answerNext(const QVariant &answer);
    // The queued answer for a dialog about to open, none when a person answers.
    static std::optional<QVariant> take(const QString &kind, const QString &title);
    // What was answered so far, oldest first.
    static const QList<Request> &answered();
    static void reset();
};
