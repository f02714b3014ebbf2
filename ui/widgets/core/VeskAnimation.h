#pragma once

#include <QObject>
#include <QPointer>

class QWidget;
class Timer;

// A value running between 0 and 1 over a fixed time, on the program's clock
// (tests move it with a fake clock). While the widget it belongs to is hidden
// a run jumps straight to its end: nobody would see the frames.
class VeskAnimation : public QObject {
    Q_OBJECT
public:
    enum class Status { dismissed, forward, reverse, completed };

    // `reverseMs` < 0 runs back as fast as forward.
    VeskAnimation(int forwardMs, QWidget *owner, int reverseMs = -1);

    qreal value() const { return value_; }
    // The value through an ease-out curve (fast start, gentle stop).
    qreal eased() const { return easeOut(value_); }
    Status status() const { return status_; }
    bool isAnimating() const { return status_ == Status::forward || status_ == Status::reverse; }

    void forward();
    void forwardFromStart();
    void reverse();
    // Sets the value without animating (0 dismissed, 1 completed).
    void setValue(qreal value);
    void stop();

    static qreal easeOut(qreal t);

signals:
    void ticked();
    // A run reached its end (completed or dismissed).
    void statusChanged(VeskAnimation::Status status);

private:
    void run(qreal target, Status status);
    void step();
    qreal span() const;

    int forwardMs_;
    int reverseMs_;
    QPointer<QWidget> owner_;
    Timer *timer_;
    qreal value_ = 0;
    qreal from_ = 0;
    qreal target_ = 0;
    qint64 startedMs_ = 0;
    Status status_ = Status::dismissed;
};
