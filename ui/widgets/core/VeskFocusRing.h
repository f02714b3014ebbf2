#pragma once

#include "ui/widgets/core/VeskWidget.h"

#include <QPointer>

class VeskFocusTracker;

// The kit's focus border: a 2 px line in the look's `primary` colour, 1 px
// outside the outline of the control that has the keyboard focus (1 px inside
// it where the window's edge leaves no room outside). Like a
// stock Qt focus frame it is a widget of its own laid over the control, so no
// control needs room for it, and it shows only while the window is used from
// the keyboard (a key press shows it, a mouse press hides it). Controls that
// show their focus themselves (text fields, the table's current row) answer no
// focus shape and get no ring. A stock view that takes the focus whole (a log
// list) wears it round its own outline once marked with wearRing().
class VeskFocusRing : public VeskWidget {
    Q_OBJECT
public:
    static constexpr qreal kWidth = 2;
    static constexpr qreal kGap = 1;

    // Starts following the application's focus (once; kit controls call it).
    static void install();
    // The ring that follows the focus, when one is shown now.
    static VeskFocusRing *current();
    // A ring shown around `target` for as long as both live, whatever has the
    // focus (the gallery's row of focused controls).
    static VeskFocusRing *pin(VeskWidget *target);
    // The target's outline changed; a ring around it follows.
    static void targetMoved(QWidget *target);
    // Whether the window of `w` is being used from the keyboard now.
    static bool usedFromKeyboard(const QWidget *w);
    // The window of `w` is used from the keyboard from now on (a key the
    // ring does not count, such as Alt alone, moved the focus).
    static void markKeyboardUse(QWidget *w);
    // A stock view (not a kit control) that is a Tab stop of its own gets the
    // ring round its outline while it has the focus.
    static void wearRing(QWidget *stockView);
    // A control and what names it (a field and its label above) that a
    // scroll view brings into sight together when the control inside takes
    // the focus from the keyboard, as far as the view has room for them.
    static void revealWhole(QWidget *labelled);

    // The control the ring goes round: a kit control, or a stock view marked
    // with wearRing().
    QWidget *target() const;
    // The ring's outline in its parent's coordinates (centre of the line).
    QRectF ringRect() const { return ring_; }
    qreal ringRadius() const { return radius_; }

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class VeskFocusTracker;
    explicit VeskFocusRing(bool pinned);
    void follow(QWidget *target);
    void relayout();
    void watchChain(bool on);

    bool pinned_;
    // A plain widget: QWidget's destructor still hands the focus on, and by
    // then the control is a kit control no more (target() gives null).
    QPointer<QWidget> target_;
    QList<QPointer<QWidget>> watched_;
    QRectF ring_;
    qreal radius_ = 0;
    QRect clip_;
};
