#pragma once

#include <QObject>
#include <QRect>
#include <QString>

class QLineEdit;

// A read-only line whose text may be wider than the line (an address): while
// the line does not have the focus it shows the text cut with an ellipsis
// where it does not fit, the whole text in its tooltip and accessible
// description. The line's text, what a selection copies and its accessible
// value stay whole; with the focus it shows the whole text to select.
class ElidedLineText : public QObject {
    Q_OBJECT
public:
    ElidedLineText(QLineEdit *line, Qt::TextElideMode mode);

    // What the line shows while it does not have the focus.
    QString shownText() const;
    // The line's text changed (also followed by itself through textChanged).
    void textChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QRect textRoom() const;

    QLineEdit *line_;
    Qt::TextElideMode mode_;
    QString offered_; // the text its tooltip holds while it is cut
};
