#pragma once

#include <QWidget>

class VeskTextView;

// A figure: a bold secondary label above its value.
class VeskStat : public QWidget {
    Q_OBJECT
public:
    VeskStat(const QString &label, const QString &value, QWidget *parent = nullptr);

    // The value's text, for figures that change in place.
    VeskTextView *valueView() const { return value_; }

private:
    VeskTextView *value_;
};
