#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>

class QWidget;

// Presses the controls of a window as a person who has just typed in one of
// them and moves on with the pointer, and reports each control that moved
// between its press and the release: a scroll view that brings the pressed
// control into view under the pointer makes the release land elsewhere, so
// the click is lost, or lands in the next field. Each control that takes the
// focus by a click and shows (whole or in part) inside `within` is pressed in
// the middle of the part that shows; its release goes off the control, so that
// no press acts.
class PressAudit {
public:
    struct Finding {
        QString where; // the control's path of class and object names
        QPoint from;   // its place in the window when pressed
        QPoint to;     // and before the release
        QString line() const;
    };

    static QList<Finding> pressesThatMove(QWidget *within);

    // Scrolls each editable field inside `within` that sits in a scroll view
    // so that only a strip of `strip` px of it shows, at the view's top and
    // then at its foot (and so that only a strip of its label shows above its
    // box), with the focus on another field; clicks the middle of
    // the strip and types. Returns a line for each strip whose click did not
    // give the field the focus, whose typing did not land in it, or whose
    // field's box did not then come whole into view.
    static QStringList lostStripPresses(QWidget *within, int strip = 12);
    // The part of `w` that shows through the scroll views around it and its
    // window, in the window's coordinates; empty when none does.
    static QRect shownPart(const QWidget *w);
};
