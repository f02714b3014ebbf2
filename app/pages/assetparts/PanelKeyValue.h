#pragma once

#include <QWidget>

class VeskTextView;

// A figure of the auction side panels: the value in large primary text above
// its label in secondary text, left-aligned.
class PanelKeyValue : public QWidget {
    Q_OBJECT
public:
    PanelKeyValue(const QString &value, const QString &label, QWidget *parent = nullptr);
    void setValue(const QString &value);
    QString value() const;

private:
    VeskTextView *value_;
};
