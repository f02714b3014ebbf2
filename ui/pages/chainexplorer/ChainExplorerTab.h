#pragma once

#include "ui/pages/chainexplorer/ExplorerModel.h"
#include "ui/pages/chainexplorer/ExplorerTarget.h"
#include "ui/viewmodels/TabPage.h"

#include <QPointer>
#include <QWidget>

class ChainBody;
class ExplorerBroadcastButton;
class ExplorerDetail;
class QBoxLayout;
class QHBoxLayout;
class QVBoxLayout;
class VeskScrollArea;
class VeskSegments;
class VeskTextField;
class WithdrawalsTab;

// The block explorer: the "Chain" and "Withdrawals" segments, the search, the
// broadcast menu, the selected segment's body and the side column (the detail
// panel of what was opened, else the treasury and pending withdrawals). From
// 860 px wide the side column stands beside the body, else above it in one
// scrolling column. Built once; each render of the model writes into it.
// Escape that the focused control has no use for (the search field, the strip,
// the table) closes the open panel and leaves the focus where it is.
class ChainExplorerTab : public TabPage<ExplorerModel> {
    Q_OBJECT
public:
    static constexpr int kWideFrom = 860;
    static constexpr int kSideWidth = 380;

    explicit ChainExplorerTab(QWidget *parent = nullptr);

    // Polling follows it: on only while the explorer is the visible tab.
    void setTickerMode(bool on);
    bool tickerMode() const { return ticker_; }

    void open(ExplorerTargetPtr target);
    void submit(const QString &text);
    void closeDetail();
    void selectSegment(int index);

    bool wideLayout() const { return wide_; }
    const ExplorerTargetPtr &openTarget() const { return target_; }
    VeskSegments *segments() const { return segments_; }
    VeskTextField *searchField() const { return search_; }
    ExplorerBroadcastButton *broadcastButton() const { return broadcast_; }
    ChainBody *chainBody() const { return chain_; }
    WithdrawalsTab *withdrawalsTab() const;
    ExplorerDetail *detail() const { return detail_; }
    QWidget *sideColumn() const { return side_; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QWidget *build(ExplorerModel &model);
    void refreshFrom(ExplorerModel &model);
    void refresh();
    void applyLayout(bool force = false);
    void makeNarrow();
    void refreshSide();
    void revealOpenedPanel();
    void openParentBlock(const QString &hash);
    void openParentTx(const QString &txid);

    ExplorerModel *model_ = nullptr;
    bool ticker_ = true;
    bool wide_ = true;
    bool laidOut_ = false;
    int segment_ = 0;
    ExplorerTargetPtr target_;

    QWidget *root_ = nullptr;
    QWidget *header_ = nullptr;
    VeskSegments *segments_ = nullptr;
    VeskTextField *search_ = nullptr;
    ExplorerBroadcastButton *broadcast_ = nullptr;
    QWidget *body_ = nullptr;
    QVBoxLayout *bodyLayout_ = nullptr;
    ChainBody *chain_ = nullptr;
    QPointer<WithdrawalsTab> withdrawals_;
    QWidget *side_ = nullptr;
    QVBoxLayout *sideLayout_ = nullptr;
    ExplorerDetail *detail_ = nullptr;
    QWidget *escrow_ = nullptr;
    std::string escrowBytes_;

    QWidget *wideBox_ = nullptr;
    VeskScrollArea *wideScroll_ = nullptr;
    QVBoxLayout *wideLeft_ = nullptr;
    QHBoxLayout *wideRow_ = nullptr;
    VeskScrollArea *narrowScroll_ = nullptr;
    QVBoxLayout *narrowColumn_ = nullptr;
};
