/*
 * Creates the one-thread pool on first call; the QPointer turns null when the application object
 * deletes it.
 */
#include "core/utils/Behind.h"

#include <QPointer>

QThreadPool *Behind::pool() {
    static QPointer<QThreadPool> made;
    if (!made && QCoreApplication::instance()) {
        made = new QThreadPool(QCoreApplication::instance());
        made->setObjectName(QStringLiteral("behind"));
        made->setMaxThreadCount(1);
        made->setExpiryTimeout(-1);
    }
    return made ? made.data() : QThreadPool::globalInstance();
}
