#pragma once

#include <QAccessible>
#include <QHash>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <vector>

class QAccessibleEvent;

// A screen reader's client on the program's accessibility events, as it is
// fed over AT-SPI: it keeps what it last read of every object an event told
// it about (name, description, value and the states a person hears), and
// reads again only what another event about that object tells. It
// reports what such a client would get wrong:
// - a name, description, value or state that changed with no event, or an
//   event that told another than a fresh read gives, so the client holds
//   one that is not true (staleFaults);
// - a focus event on an object that is hidden, scrolled out of view, has no
//   size, has no name or does not hold the focus when it is told it does
//   (focusFaults), and a new name told of the item last told focused
//   after its control moved the focus to another item untold;
// - a name or description told again as it was (repeats), or told of an
//   object not shown (not yet, or no longer) or gone, which a client reads
//   in vain or not at all (hiddenTold).
// One listener at a time; it turns the events on while it lives.
class AccessibilityListener {
public:
    AccessibilityListener();
    ~AccessibilityListener();
    AccessibilityListener(const AccessibilityListener &) = delete;
    AccessibilityListener &operator=(const AccessibilityListener &) = delete;

    struct Heard {
        QAccessible::Event type;
        QString name;   // of the object, read when the event came
        QString said;   // its name and description, as a screen reader reads it out
        QString widget; // object name or class of the widget, or of the item's widget
        QAccessible::Id id = 0;
        QAccessible::Role role = QAccessible::NoRole;
    };
    const std::vector<Heard> &events() const { return events_; }
    std::vector<Heard> focusEvents() const;
    // Events of this type about the object (and child, -1: the object itself).
    int count(QAccessible::Event type, QObject *object, int child = -1) const;
    void clearEvents() { events_.clear(); }

    // Whether the show of an alert- or notification-role object that read
    // `words` was heard.
    bool told(const QString &words) const;

    QStringList staleFaults() const;
    const QStringList &repeats() const { return repeats_; }
    const QStringList &focusFaults() const { return focusFaults_; }
    const QStringList &hiddenTold() const { return hiddenTold_; }
    void clearFaults();
    // Every fault of the four kinds, one per line.
    QString faults() const;

    // What a fresh read of the object says, in the client's words.
    static QString describe(QAccessibleInterface *iface);

private:
    struct Kept {
        QString name, description, value;
        quint64 states = 0;
        QString where;
    };
    static void handle(QAccessibleEvent *event);
    void hear(QAccessibleEvent *event);
    static Kept read(QAccessibleInterface *iface);

    std::vector<Heard> events_;
    QHash<QAccessible::Id, Kept> kept_;
    QStringList focusFaults_;
    QStringList repeats_;
    QStringList hiddenTold_;
    QAccessible::Id lastFocus_ = 0;
    QPointer<QObject> lastFocusOwner_; // the control of the last focused item
    QString lastFocusName_;
    QAccessible::UpdateHandler previous_ = nullptr;
    bool wasActive_ = false;
};
