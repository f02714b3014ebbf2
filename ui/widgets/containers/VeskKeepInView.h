#pragma once

#include <QObject>
#include <QPointer>

class QScrollArea;
class QWidget;

// Brings a widget into view in the scroll area around it, and keeps it there
// through the layout passes that follow (a line that wraps, a page that grows
// above it), until the person scrolls or the widget is hidden. A single
// scroll at once would use a place the next layout pass moves.
class VeskKeepInView : public QObject {
    Q_OBJECT
public:
    // Starts keeping `target` in view, replacing any keeper it had. Does
    // nothing when no scroll area holds it.
    static void start(QWidget *target, int yMargin = 12);

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    VeskKeepInView(QWidget *target, QScrollArea *scroll, int yMargin);
    void schedule();
    void stop();

    QPointer<QWidget> target_;
    QPointer<QScrollArea> scroll_;
    int yMargin_;
    bool scheduled_ = false;
};
