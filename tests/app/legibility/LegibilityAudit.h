#pragma once

#include <QColor>
#include <QList>
#include <QRect>
#include <QString>

class QWidget;

// Reads a window as a person would and reports what does not read:
// - a text that is cut where its widget is not meant to cut it: drawn past the
//   rectangle it may paint in, shortened with an ellipsis, broken inside a word
//   or with lines below its own height;
// - two controls that lie over each other (also a tooltip over an open menu);
// - a text whose colour is too close to what lies under it (below 3:1, the
//   floor of the kit's contrast table);
// - a text field whose text is drawn smaller than the kit's regular field text.
// Every text is found by painting each widget alone on a device that records
// the text it draws, so texts that widgets paint themselves count as well.
class LegibilityAudit {
public:
    struct Finding {
        QString kind;  // "cut", "overlap", "contrast", "tiny field text"
        QString text;  // the text concerned (or the two controls)
        QString where; // the widget's path of class and object names
        QString detail;
        QString line() const;
    };

    // The text scale the window is drawn at (the tiny-field rule scales with it).
    explicit LegibilityAudit(qreal textScale) : textScale_(textScale) {}

    QList<Finding> check(QWidget *window) const;

private:
    qreal textScale_;
};
