#pragma once

#include "ui/widgets/core/VeskAccessible.h"
#include "ui/widgets/core/VeskWidget.h"

#include <QPointer>

class QAbstractScrollArea;

// A frame that gives what it holds the kit's focus ring, in one of two ways.
// Round a stock control that takes the focus itself (a read-only text to
// select and copy), the ring goes round the frame while the control has the
// focus. Round a scroll view of content that may hold nothing that takes the
// focus (a detail panel of plain text), the frame is itself a Tab stop for as
// long as the view has more than it shows, so its hidden part can be reached
// from the keyboard: Up and Down scroll it by a step, PageUp and PageDown
// (and Space) by a page, Home and End to its ends. A screen reader hears
// that stop as a pane named as the frame is (the panel's title).
class VeskFocusFrame : public VeskWidget, public VeskAccessibleSource {
    Q_OBJECT
public:
    QAccessible::Role accessibleRole() const override { return view_ ? QAccessible::Pane : QAccessible::Client; }

    static VeskFocusFrame *around(QWidget *control, QWidget *parent = nullptr);
    static VeskFocusFrame *scrolling(QAbstractScrollArea *view, QWidget *parent = nullptr);

    QWidget *content() const { return content_; }
    std::optional<FocusShape> focusShape() const override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    VeskFocusFrame(QWidget *content, QAbstractScrollArea *view, QWidget *parent);
    void followRange();

    QWidget *content_;
    QPointer<QAbstractScrollArea> view_;
};
