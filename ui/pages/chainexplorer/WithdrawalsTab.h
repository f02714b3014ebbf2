#pragma once

#include "ui/pages/chainexplorer/WithdrawalsModel.h"
#include "ui/viewmodels/TabPage.h"

#include <QWidget>

class QStackedLayout;
class VeskCard;
class VeskFlowLayout;
class VeskStat;
class VeskTable;
class VeskTextView;
class WithdrawalsTableModel;

// The "Withdrawals" segment: the bundle this chain proposes (summary and
// table), from its own WithdrawalsModel, which lives exactly as long as this
// tab. Built once; each render writes the model's state in.
class WithdrawalsTab : public TabPage<WithdrawalsModel> {
    Q_OBJECT
public:
    static constexpr int kNarrowTableHeight = 320;

    explicit WithdrawalsTab(bool wide, QWidget *parent = nullptr);

    void setWide(bool wide);

    VeskCard *placeholder() const { return placeholder_; }
    VeskTextView *summaryLine() const { return summaryLine_; }
    QWidget *stats() const { return stats_; }
    VeskTable *table() const { return table_; }

private:
    QWidget *build(WithdrawalsModel &model);
    void refresh(const WithdrawalsModel &model);

    bool wide_;
    QStackedLayout *stack_ = nullptr;
    VeskCard *placeholder_ = nullptr;
    VeskTextView *summaryLine_ = nullptr;
    QWidget *stats_ = nullptr;
    VeskFlowLayout *statsLayout_ = nullptr;
    QList<VeskStat *> figureViews_; // in the order shown
    WithdrawalsTableModel *rows_ = nullptr;
    VeskTable *table_ = nullptr;
    VeskCard *tableCard_ = nullptr;
};
