/*
 * Carries exceptions out of control callbacks and coroutines to a handler kept as a named child
 * object of a page widget. The two entry points that start an action catch whatever it throws and
 * pass it to report(), which climbs the parent chain from the control and falls back to the log.
 */
#include "ui/widgets/core/VeskActionErrors.h"

#include "core/rpcs/transport/TransportError.h"
#include "core/utils/Logger.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

namespace {
const char *const kHandlerName = "veskActionErrorHandler";

// Owned by the page as its child, so the handler lives exactly as long as the page does.
class HandlerHolder : public QObject {
public:
    HandlerHolder(QWidget *page, VeskActionErrors::Handler h) : QObject(page), handler(std::move(h)) {
        setObjectName(QLatin1String(kHandlerName));
    }
    VeskActionErrors::Handler handler;
};

// Holds the action in this frame, so a lambda's captures outlive the caller.
QCoro::Task<void> runHeld(QPointer<QWidget> from, std::function<QCoro::Task<void>()> action) {
    try {
        // Awaiting inside the try catches both a throw while the action is being started and one
        // after it has suspended.
        co_await action();
    } catch (...) {
        VeskActionErrors::report(from.data(), std::current_exception());
    }
}

// Looks at direct children only: a deeper search would let an outer widget find the handler of a
// page nested inside it.
HandlerHolder *holderOn(QWidget *w) {
    return w->findChild<HandlerHolder *>(QLatin1String(kHandlerName), Qt::FindDirectChildrenOnly);
}
} // namespace

void VeskActionErrors::setHandler(QWidget *page, Handler handler) {
    if (auto *h = holderOn(page)) {
        h->handler = std::move(handler);
        return;
    }
    new HandlerHolder(page, std::move(handler));
}

void VeskActionErrors::report(QWidget *from, std::exception_ptr error) {
    for (QWidget *w = from; w; w = w->parentWidget()) {
        // A holder with an empty handler is passed over and the climb goes on, so setting an empty
        // function uninstalls a handler.
        if (auto *h = holderOn(w); h && h->handler) {
            try {
                h->handler(error);
            } catch (...) {
                Logger::fromLocator()->e(QStringLiteral("action error handler failed"),
                                         LogError(std::current_exception()));
            }
            return;
        }
    }
    Logger::fromLocator()->e(QStringLiteral("action failed"), LogError(error));
}

QString VeskActionErrors::describe(std::exception_ptr error) {
    try {
        // A null pointer throws nothing and ends in the empty string below.
        if (error) std::rethrow_exception(error);
    } catch (const TransportError &e) {
        // A call the gate held back: its words say why, and the person should
        // know that nothing went out.
        if (e.isRefusal()) return e.text() + QStringLiteral(", so nothing was sent to it");
        return e.text();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
    return QString();
}

void VeskActionErrors::call(QWidget *from, std::function<void()> callback) {
    if (!callback) return;
    QPointer<QWidget> guard(from);
    try {
        callback();
    } catch (...) {
        report(guard.data(), std::current_exception());
    }
}

void VeskActionErrors::run(QWidget *from, std::function<QCoro::Task<void>()> action) {
    if (!action) return;
    // A QCoro task starts at once and runs on after its Task object is dropped, so this returns at
    // the first suspension.
    runHeld(QPointer<QWidget>(from), std::move(action));
}
