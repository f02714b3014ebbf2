#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <functional>

class QWidget;

// A group of controls that is one Tab stop, as a stock tab bar, menu bar or
// radio group is: Tab enters it on its home member (the selected tab, the
// chosen radio) and leaves it from any member; the arrow keys move the focus
// round the members (Home and End to the first and last), skipping hidden
// and disabled ones. While the focus is inside, the focused member is the
// group's stop; once it left, the home member is again.
class VeskRovingFocus : public QObject {
    Q_OBJECT
public:
    struct Options {
        // Which arrows move: Left and Right, Up and Down, or both.
        bool horizontal = true;
        bool vertical = false;
        // Runs after an arrow moved the focus to `member` (a radio group
        // chooses it).
        std::function<void(QWidget *member)> moved;
    };

    explicit VeskRovingFocus(QObject *parent, Options options);
    VeskRovingFocus(QObject *parent) : VeskRovingFocus(parent, Options{}) {}

    void setMembers(const QList<QWidget *> &members);
    const QList<QWidget *> members() const;
    // The member Tab enters on (the first one when none is given).
    void setHome(QWidget *member);
    QWidget *home() const;
    // The member that is the Tab stop now.
    QWidget *stop() const { return stop_; }
    // Moves the focus by `step` members (wrapping round); false when no
    // member can take it.
    bool move(QWidget *from, int step);
    bool contains(const QWidget *w) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void makeStop(QWidget *member);
    QList<QWidget *> reachable() const;

    Options options_;
    QList<QPointer<QWidget>> members_;
    QPointer<QWidget> home_;
    QPointer<QWidget> stop_;
};
