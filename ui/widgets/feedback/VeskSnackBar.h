#pragma once

#include "ui/widgets/core/VeskAccessible.h"
#include "ui/widgets/core/VeskWidget.h"

#include <QPointer>
#include <QQueue>

class QWidget;
class Timer;
class VeskOverlayHost;
class VeskTextView;

// Shows a one-line bar along the bottom of the window that holds `context`
// for 3 s; its × closes it sooner. Bars asked for while one shows wait their
// turn. Dropped when the context is gone.
void showSnackBar(QWidget *context, const QString &message);

// The bar itself and the queue of one window.
class VeskSnackBar : public VeskWidget, public VeskAccessibleSource {
    Q_OBJECT
public:
    QAccessible::Role accessibleRole() const override { return QAccessible::Notification; }
    QString accessibleText() const override { return message(); }

    static constexpr int kDurationMs = 3000;

    static VeskSnackBar *current(QWidget *anyWidgetInWindow);
    static void enqueue(VeskOverlayHost *overlay, const QString &message);

    QString message() const;
    void dismiss();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    VeskSnackBar(VeskOverlayHost *overlay, const QString &message);
    void place();
    static void showNext(VeskOverlayHost *overlay);

    VeskOverlayHost *overlay_;
    VeskTextView *text_;
    Timer *timer_;
    bool dismissed_ = false;
};
