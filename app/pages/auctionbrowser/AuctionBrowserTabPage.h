#pragma once

#include "app/models/AuctionQuery.h"
#include "app/pages/auctionbrowser/AuctionBrowserViewModel.h"
#include "ui/viewmodels/TabPage.h"

#include <QWidget>

class AssetEmptyState;
class AuctionBrowserTableModel;
class AuctionPanel;
class QStackedWidget;
class VeskCard;
class VeskPanelRow;
class VeskSegments;
class VeskTable;
class VeskTextField;
class VeskTextView;
class VeskMenuEntity;
template <class T>
class VeskDropdownButton;

// The "Auctions" tab: every Dutch auction judged at the chain height the
// page reads, searchable, filtered by status and sorted six ways, one of them
// in the side panel with bidding, favourites and price alerts. Built once;
// each render writes the model's values in place, so focus, selection,
// scroll position and typed text survive every refresh.
class AuctionBrowserTabPage : public TabPage<AuctionBrowserViewModel> {
    Q_OBJECT
public:
    explicit AuctionBrowserTabPage(QWidget *parent = nullptr);

    VeskTextField *search() const { return search_; }
    VeskSegments *segments() const { return segments_; }
    VeskTextView *currentBlockText() const { return currentBlock_; }
    VeskTable *table() const { return table_; }
    AuctionBrowserTableModel *rows() const { return rows_; }
    AssetEmptyState *emptyState() const { return empty_; }
    QStackedWidget *area() const { return area_; }
    AuctionPanel *panel() const { return panel_; }

    // The row and panel menu of one auction.
    QList<VeskMenuEntity *> menuItems(const QString &auctionId);

private:
    QWidget *build(AuctionBrowserViewModel &model);
    void refresh(AuctionBrowserViewModel &model);
    void showPanel(AuctionBrowserViewModel &model);

    VeskTextField *search_ = nullptr;
    VeskDropdownButton<AuctionSort> *sort_ = nullptr;
    VeskSegments *segments_ = nullptr;
    VeskTextView *currentBlock_ = nullptr;
    VeskTextView *listError_ = nullptr;
    QStackedWidget *area_ = nullptr;
    AssetEmptyState *empty_ = nullptr;
    AuctionBrowserTableModel *rows_ = nullptr;
    VeskTable *table_ = nullptr;
    VeskCard *card_ = nullptr;
    VeskPanelRow *row_ = nullptr;
    AuctionPanel *panel_ = nullptr;
};
