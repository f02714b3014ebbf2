#pragma once

#include <QObject>

class QWidget;

// A page whose focus is placed only once its load ends (a field made then)
// holds one of these while that load runs. Whoever would hand the shown page
// the focus meanwhile (a tab switch, a closing dialog) leaves it hidden where
// it is, so a screen reader hears the focus once, where the page places it,
// and not first on the way there.
class VeskFocusToCome : public QObject {
    Q_OBJECT
public:
    explicit VeskFocusToCome(QWidget *page);

    // The one pending in `w` or a widget inside it while it shows, else null.
    static VeskFocusToCome *in(const QWidget *w);

    // The load ended, the focus placed or not: tells and goes.
    void settle();

signals:
    // Whoever left the focus hidden puts it somewhere still if the page did not.
    void settled();
};
