#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>
#include <functional>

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
    // nothing when no scroll area holds it. With `part`, only that part of
    // the target (in its coordinates; an empty one asks for nothing) is kept
    // in view, and only up and down.
    static void start(QWidget *target, int yMargin = 12, std::function<QRect()> part = {});
    // Stops keeping `target` in view.
    static void stop(QWidget *target);

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    VeskKeepInView(QWidget *target, QScrollArea *scroll, int yMargin, std::function<QRect()> part);
    void schedule();
    void reveal();
    void finish();

    QPointer<QWidget> target_;
    QPointer<QScrollArea> scroll_;
    int yMargin_;
    std::function<QRect()> part_;
    bool scheduled_ = false;
};
