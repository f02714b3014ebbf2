#pragma once

#include <QMarginsF>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <optional>

class QWidget;
class Timer;
class VeskAnimation;
class VeskTooltipBubble;

enum class VeskTooltipPosition { above, below, autoSide };

struct VeskTooltipOptions {
    VeskTooltipPosition position = VeskTooltipPosition::autoSide;
    int showDelayMs = 400;
    int displayTimeMs = 1500;
    qreal gap = 8;
    QMarginsF padding{12, 6, 12, 6};
    bool showArrow = true;
};

// A short text in a bubble next to a control: shown after the pointer rests
// on the control for 400 ms (or at once on a long press), on the side with
// more room, for at most 1.5 s; hidden 80 ms after the pointer leaves. The
// bubble lives in the window's overlay, never takes pointer input and takes
// the look's colours, corners and shadow.
class VeskTooltip : public QObject {
    Q_OBJECT
public:
    // Attaches a tooltip to `control` (owned by it). With `watchPointer` false
    // the owner drives hoverEnter/hoverLeave itself (painted sub-areas).
    VeskTooltip(QWidget *control, const QString &message, const VeskTooltipOptions &options = {},
                bool watchPointer = true);
    ~VeskTooltip() override;

    static VeskTooltip *attach(QWidget *control, const QString &message, const VeskTooltipOptions &options = {}) {
        return new VeskTooltip(control, message, options);
    }

    QString message() const { return message_; }
    void setMessage(const QString &message);
    // A part of the control to point at instead of all of it.
    void setTarget(std::optional<QRect> rect) { target_ = rect; }

    void hoverEnter();
    void hoverLeave();
    // Takes the bubble down at once and drops a pending show: a menu opened
    // from the control takes the place the bubble would cover.
    void dismiss();
    // dismiss() for every tooltip of the window that holds `widget`.
    static void dismissAllIn(QWidget *widget);

    // The bubble while shown or hiding.
    QWidget *bubble() const;
    bool isShown() const;
    bool isAbove() const { return above_; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void scheduleShow();
    void scheduleHide();
    void show();
    void hide();
    void removeBubble();
    void place();
    QRect targetRect() const;

    QPointer<QWidget> control_;
    QString message_;
    VeskTooltipOptions options_;
    std::optional<QRect> target_;
    QPointer<VeskTooltipBubble> bubble_;
    Timer *showTimer_;
    Timer *hideTimer_;
    Timer *displayTimer_;
    Timer *longPressTimer_;
    VeskAnimation *animation_;
    bool above_ = false;
    bool hovering_ = false;
    bool longPressed_ = false;
};
