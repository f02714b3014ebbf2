#pragma once

#include <QAccessible>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

class QWidget;

// Keeps what assistive technology last read of the kit's interfaces (the
// name, description, value and states of a widget, and of each child it
// made) and, once after the repaints of a turn while it listens, tells it
// what changed since: a page that changes what a control says need not name
// each change, and a screen reader's client never keeps an old name.
class VeskAccessibleTracker : public QObject {
    Q_OBJECT
public:
    // The interface of `widget` was made: what it says now is what is read.
    static void track(QWidget *widget, QAccessibleInterface *iface);
    // A child of a tracked widget was made: known by its object, which may
    // stand at another index when it is next read.
    static void trackChild(QWidget *widget, QAccessibleInterface *child);
    // The widget told of its own change (a name, description or state
    // event): what that event tells of it now was heard.
    static void told(QWidget *widget, QAccessible::Event what);
    // Tells now what the widget says unlike what was last told of it, once
    // each; false when it is not tracked (no client has read it yet, or it
    // is no kit control).
    static bool tellNow(QWidget *widget);
    // Compares now rather than after the next repaint.
    static void check();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Said {
        QString name, description, value;
        QAccessible::State state;
        // The name and description the page set on the widget: Qt tells
        // each set itself.
        QString ownName, ownDescription;
    };
    struct Tracked {
        QPointer<QWidget> widget;
        Said self;
        QHash<QAccessible::Id, Said> children;
    };
    static VeskAccessibleTracker &instance();
    static Said read(QAccessibleInterface *iface);
    static void tell(QWidget *widget, int child, QAccessibleInterface *iface, const Said &was, const Said &now);
    void checkAll();
    void checkOne(QWidget *key);

    QHash<QWidget *, Tracked> tracked_;
    bool queued_ = false;
};
