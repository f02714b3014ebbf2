#pragma once

#include "ui/pages/bmm/BMMViewModel.h"
#include "ui/viewmodels/TabPage.h"

#include <QWidget>

class BmmBidsTableModel;
class BmmControls;
class BmmCurrentSlot;
class HistoricBidsTableModel;
class QBoxLayout;
class VeskCard;
class VeskRowMenuButton;
class VeskScrollArea;
class VeskTable;
class VeskTextView;

// The shell's BMM tab: bidding in blind merged mining for the next block of
// the sidechain. Four cards: the head with the controls, the current slot,
// the bids on the next block and what our past bids came to. From 640 px of
// height the two tables share what is left; below it the page scrolls and each
// table is as tall as its rows. Built once; each render of the view model
// writes its values into the same widgets.
class BmmPage : public TabPage<BMMViewModel> {
    Q_OBJECT
public:
    static constexpr int kTallLayoutHeight = 640;
    static constexpr int kWideHeadWidth = 1000;
    static constexpr int kWideHeadSpacing = 16;

    explicit BmmPage(QWidget *parent = nullptr);

    BmmControls *controls() const { return controls_; }
    BmmCurrentSlot *currentSlot() const { return slot_; }
    VeskTextView *errorLine() const { return error_; }
    VeskTextView *streamNotice() const { return streamNotice_; }
    VeskTextView *subtitle() const { return subtitle_; }
    VeskTable *nextBids() const { return nextBids_; }
    VeskTable *historicBids() const { return historic_; }
    VeskRowMenuButton *historyMenu() const { return historyMenu_; }
    VeskScrollArea *scroll() const { return scroll_; }
    bool tallLayout() const { return tall_; }

    // The all-bids dialog of a past round; no dialog when the fetch fails.
    QCoro::Task<void> showAllBids(QString roundId);

    // A table's height below 640 px: 40 px per row and the header, or 100 px without rows.
    static int tableHeightFor(int rows);

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *build(BMMViewModel &model);
    QWidget *buildHead(BMMViewModel &model);
    void refresh(const BMMViewModel &model);
    void applyLayout();

    VeskScrollArea *scroll_ = nullptr;
    QWidget *column_ = nullptr;
    QBoxLayout *headLayout_ = nullptr;
    QWidget *headBox_ = nullptr;
    VeskTextView *title_ = nullptr;
    VeskTextView *subtitle_ = nullptr;
    VeskTextView *error_ = nullptr;
    VeskTextView *streamNotice_ = nullptr;
    BmmControls *controls_ = nullptr;
    BmmCurrentSlot *slot_ = nullptr;
    BmmBidsTableModel *nextRows_ = nullptr;
    VeskTable *nextBids_ = nullptr;
    VeskCard *nextCard_ = nullptr;
    HistoricBidsTableModel *historicRows_ = nullptr;
    VeskTable *historic_ = nullptr;
    VeskCard *historicCard_ = nullptr;
    VeskRowMenuButton *historyMenu_ = nullptr;
    bool tall_ = false;
};
