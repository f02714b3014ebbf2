#pragma once

#include <QString>
#include <exception>
#include <functional>

#include <qcoro/qcorotask.h>

class QWidget;

// Where the failure of a control's action goes. A page installs its handler
// on itself (it usually shows a toast or an error line); a failure raised below
// the page reaches the nearest handler above the control that ran the action.
// Without one the failure is logged. Nothing is rethrown into the event loop.
class VeskActionErrors {
public:
    using Handler = std::function<void(std::exception_ptr)>;

    static void setHandler(QWidget *page, Handler handler);
    static void report(QWidget *from, std::exception_ptr error);
    // Runs an action without waiting for it; its failure is reported from
    // `from` (or logged when `from` is gone by then).
    static void run(QWidget *from, std::function<QCoro::Task<void>()> action);
    // Runs a page's callback from a control's event handler; its failure is
    // reported from `from` the same way (the callback may delete `from`).
    static void call(QWidget *from, std::function<void()> callback);
    // The text of a failure, for messages: what() of a standard exception.
    static QString describe(std::exception_ptr error);
};
