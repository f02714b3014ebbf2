#pragma once

#include <QWidget>
#include <functional>

class VeskTextView;

// A label at the left and its value right-aligned on one line, cut with an
// ellipsis when long; a short value that does not fit beside its label goes
// below it instead. The whole line is tappable when it has an action.
class VeskDetailLine : public QWidget {
    Q_OBJECT
public:
    VeskDetailLine(const QString &label, const QString &value, std::function<void()> onTap = {},
                   QWidget *parent = nullptr);
    VeskTextView *labelView() const { return label_; }
    VeskTextView *valueView() const { return value_; }

private:
    VeskTextView *label_;
    VeskTextView *value_;
};
