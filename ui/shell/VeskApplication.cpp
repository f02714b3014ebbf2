/*
 * Wraps Qt's event dispatch in a catch-all, so that an error in a handler ends as a log entry
 * naming the receiver's class.
 */
#include "ui/shell/VeskApplication.h"

#include "core/utils/Logger.h"

VeskApplication::VeskApplication(int &argc, char **argv) : QApplication(argc, argv) {}

bool VeskApplication::notify(QObject *receiver, QEvent *event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        const QString where = receiver ? QString::fromLatin1(receiver->metaObject()->className()) : QString();
        // Logging may throw too, and that error must not reach event dispatch either.
        try {
            Logger::fromLocator()->e(QStringLiteral("VeskApplication: unhandled error in an event handler of ") + where,
                                     LogError(std::current_exception()));
        } catch (...) {}
        return false;
    }
}
