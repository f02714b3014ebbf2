#pragma once

#include "ui/routing/RouteEntry.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <map>
#include <memory>
#include <vector>

#include <qcoro/qcorotask.h>

class Completion;
class QWidget;

// The window's page stack, driven by a route table. Pages are built by the
// table when their route is placed on the stack and destroyed when it
// leaves; a RouterOutlet shows the top one. A navigation to a guarded route
// passes each guard in turn first; a guard that fails rejects it.
//
// While a guard waits for the daemon it says so here, and the outlet shows
// the waiting page ("Waiting for the daemon…") above the stack.
class RootRouter : public QObject {
    Q_OBJECT
public:
    struct StackEntry {
        quint64 id = 0;
        RouteValue route;
        QPointer<QWidget> page;
        // Completes when the route leaves the stack, or when its page asks
        // to leave while kept (keepOnLeave).
        std::shared_ptr<Completion> left;
        bool keptOnLeave = false;
    };
    struct Pushed {
        quint64 id = 0; // 0: nothing was placed
        std::shared_ptr<Completion> left;
    };

    explicit RootRouter(std::vector<RouteEntry> routes, QObject *parent = nullptr);
    ~RootRouter() override;

    const std::vector<RouteEntry> &routes() const { return routes_; }
    const std::vector<StackEntry> &stack() const { return stack_; }
    QStringList stackNames() const;
    QWidget *topPage() const;
    // The page of the topmost route of that name, or null.
    QWidget *pageFor(const QString &name) const;

    // Passes the route's guards, then places it on top. The completion
    // completes when the route leaves the stack, or at once when a guard
    // rejects it or its page cannot be built.
    std::shared_ptr<Completion> push(RouteValue route);
    // Passes the route's guards, then returns to the route when it is on the
    // stack (removing the routes above it and handing its initial children to
    // its page) or pushes it. Answers whether the route is shown.
    QCoro::Task<bool> navigate(RouteValue route);
    // Removes the top route; false when the stack is empty.
    bool pop();
    // Places the route on top without passing its guards; left (a new one
    // when null) completes when it leaves the stack.
    Pushed pushEntry(RouteValue route, std::shared_ptr<Completion> left = nullptr);
    // Removes one route wherever it is on the stack.
    void removeEntry(quint64 id);
    // Removes the route that shows this page, wherever it is; false when the
    // page is on no route of the stack (already closed).
    bool removePage(const QWidget *page);
    // When the page of that route asks to leave (removePage), its waiters
    // go on, while it stays on the stack, shown, until they remove it: a
    // guard whose navigation the page served keeps it until the route comes
    // in over it, so the window and the focus go straight from the page to
    // the next, past no empty stack.
    void keepOnLeave(quint64 id);
    bool contains(quint64 id) const;

    // Navigates to the table's initial route, once.
    void start();

    // Waits for the daemon, each with the last error text seen (may be empty).
    quint64 beginWait();
    void setWaitError(quint64 wait, const QString &error);
    void endWait(quint64 wait);
    bool isWaiting() const { return !waits_.empty(); }
    // A guard waits, or guards run while there is no page to show yet (the
    // first navigation at start-up): the outlet shows the waiting page.
    bool showsWaitingPage() const { return isWaiting() || (stack_.empty() && guarding_ > 0); }
    // The text of the most recently changed wait.
    QString waitingError() const { return waitError_; }

signals:
    void stackChanged();
    void waitingChanged();

private:
    const RouteEntry &entryFor(const QString &name) const;
    // Whether every guard let the navigation through, and the detours shown
    // on the way, which stay until the route has come in or been refused.
    struct Passage {
        bool passed = false;
        std::vector<quint64> detours;
    };
    QCoro::Task<Passage> passGuards(RouteValue route);
    // Returns to the route where it is on the stack, else pushes it; whether it shows.
    bool land(RouteValue route);
    void removeEntries(const std::vector<quint64> &ids);
    QCoro::Task<void> pushGuarded(RouteValue route, std::shared_ptr<Completion> left);
    void finishEntries(std::vector<StackEntry> removed);

    std::vector<RouteEntry> routes_;
    std::vector<StackEntry> stack_;
    quint64 nextId_ = 1;
    bool started_ = false;
    std::map<quint64, QString> waits_;
    int guarding_ = 0;
    QString waitError_;
};
