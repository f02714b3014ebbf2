#pragma once

#include <QWidget>
#include <functional>

class VeskEndValueLayout;
class VeskTextView;

// A label at the left and its value right-aligned on one line, cut with an
// ellipsis when long; a short value that does not fit beside its label goes
// below it instead. The whole line is tappable when it has an action.
// A value kept whole (an amount, a range of amounts, an age) is never cut to
// stay beside its label: it goes below it whole, and is cut (its whole text
// in the tooltip) only where even a line of its own cannot hold it.
class VeskDetailLine : public QWidget {
    Q_OBJECT
public:
    VeskDetailLine(const QString &label, const QString &value, std::function<void()> onTap = {},
                   QWidget *parent = nullptr);
    VeskTextView *labelView() const { return label_; }
    VeskTextView *valueView() const { return value_; }
    // The value is one to read whole (an amount, an age): see above.
    void keepValueWhole();

private:
    VeskTextView *label_;
    VeskTextView *value_;
    VeskEndValueLayout *row_;
};
