#pragma once

#include <QColor>
#include <QHash>
#include <QList>
#include <QRect>
#include <QSizeF>
#include <QString>
#include <functional>

class QWidget;

// Reads a window as a person would and reports what does not read:
// - a text that is cut where its widget is not meant to cut it: drawn past the
//   rectangle it may paint in, shortened with an ellipsis, broken inside a word
//   or with lines below its own height;
// - two controls that lie over each other (also a tooltip over an open menu);
// - a table's row drawn over its header;
// - a text cut on purpose (a table cell, a detail value) whose whole text no
//   tooltip or accessible name holds;
// - a control that reaches past the window, or past a box that cannot scroll
//   it into view;
// - a control or a text that a scroll bar lies over, where the view cannot
//   scroll it out from under the bar;
// - a text whose colour is too close to what lies under it (below 4.5:1, or
//   3:1 for large text);
// - a control's outline, tick or knob, a status dot or a named icon below 3:1
//   against what lies beside it (a tick or a knob: the fill it lies on);
// - a text field whose text is drawn smaller than the kit's regular field text;
// - with iconsNotScaled, a small icon (also a check box's box or a status dot)
//   that keeps its size while the text grows.
// Every text is found by painting each widget alone on a device that records
// the text it draws, so texts that widgets paint themselves count as well.
class LegibilityAudit {
public:
    struct Finding {
        QString kind;  // "cut", "outside", "overlap", "contrast", "tiny field text", "icon scale",
                       // "under scroll bar", "non-text contrast"
        QString text;  // the text concerned (or the two controls)
        QString where; // the widget's path of class and object names
        QString detail;
        QString line() const;
    };

    // The text scale the window is drawn at (the tiny-field rule scales with it).
    explicit LegibilityAudit(qreal textScale) : textScale_(textScale) {}

    // At the window's own size a table's status (with its age) shows whole
    // in view: one cut at the view's edge, whole only once the table is
    // scrolled sideways, is reported. (In a smaller box that cut is sound.)
    void setStatusesWholeInView(bool on) { statusesWholeInView_ = on; }

    // With `part`, only what lies inside it is read (and what lies over it):
    // the rest of the window was read before and has not changed since.
    QList<Finding> check(QWidget *window, const QWidget *part = nullptr) const;

    // Brings each part of the window a person can scroll to into view in
    // turn, so that check() reads below the fold too: every scroll view whose
    // bar shows (in the topmost dialog or menu when one is open, else in the
    // page) is stepped through its range a view's height (and width) at a
    // time, outer views first, an inner view once its outer views show it.
    // `read` is called at each position but the one the window showed, with
    // the view and a name for it and its position. Every view is put back
    // where it was afterwards. Returns the number of positions read.
    static int scrollThrough(QWidget *window, const std::function<void(QWidget *view, const QString &position)> &read);

    // The size each icon of a window is drawn at, by the icon's place in the
    // window (pictures larger than 32 px, logos and illustrations, are left
    // out). Check boxes' boxes and status dots, also those a table's rows
    // draw, and the pictures a control draws itself beside its text (a
    // tab's or a button's icon) count as icons.
    using IconSizes = QHash<QString, QSizeF>;
    static IconSizes iconSizes(QWidget *window);
    // The icons read at both sizes that grew by less than half as much as the
    // text did, from `beforeScale` to `afterScale`.
    static QList<Finding> iconsNotScaled(const IconSizes &before, qreal beforeScale, const IconSizes &after,
                                         qreal afterScale);

private:
    qreal textScale_;
    bool statusesWholeInView_ = false;
};
