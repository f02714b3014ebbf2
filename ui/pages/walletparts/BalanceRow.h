#pragma once

#include <QWidget>

class VeskSkeletonizer;
class VeskTextView;

// One balance line: a label left, the amount in coins right; while loading
// the amount is a skeleton placeholder.
class BalanceRow : public QWidget {
    Q_OBJECT
public:
    BalanceRow(const QString &label, double amount, bool loading, QWidget *parent = nullptr);

    void setAmount(double amount);
    void setLoading(bool loading);
    QString amountText() const;
    VeskSkeletonizer *skeleton() const { return skeleton_; }

private:
    VeskTextView *amount_;
    VeskSkeletonizer *skeleton_;
};
