#pragma once

#include <QWidget>

class VeskTextView;

// One line of the withdraw summary: a label left, an amount in coins right
// (monospaced).
class FeeRow : public QWidget {
    Q_OBJECT
public:
    explicit FeeRow(const QString &label, QWidget *parent = nullptr);

    void setAmount(double amount);
    QString amountText() const;

private:
    VeskTextView *amount_;
};
