/*
 * Shows the state of the bid for the next block as child widgets: refresh() takes the view model
 * by const reference, and the accessors hand out the widgets and the status. No field holds the
 * model, so a change in it shows after another refresh().
 */
#pragma once

#include "ui/pages/bmm/BmmRules.h"

#include <QWidget>

class BMMViewModel;
class QHBoxLayout;
class VeskStatusPill;
class VeskTextView;

// "Current slot": the state of our bid for the next block, its hint and four figures.
class BmmCurrentSlot : public QWidget {
    Q_OBJECT
public:
    explicit BmmCurrentSlot(QWidget *parent = nullptr);
    void refresh(const BMMViewModel &model);

    // The accessors lend the widgets; callers must not delete them.
    VeskStatusPill *pill() const { return pill_; }
    const BmmStatus &status() const { return status_; }
    VeskTextView *hint() const { return hint_; }
    VeskTextView *blockWorth() const { return worth_; }
    VeskTextView *yourBid() const { return yourBid_; }
    VeskTextView *profitIfWon() const { return profit_; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    VeskTextView *stat(QLayout *into, const QString &label, const QString &name);

    QHBoxLayout *titleRow_;
    QWidget *left_;
    VeskStatusPill *pill_ = nullptr;
    BmmStatus status_;
    VeskTextView *hint_;
    VeskTextView *worth_;
    VeskTextView *yourBid_;
    VeskTextView *profit_;
    VeskTextView *ready_;
};
