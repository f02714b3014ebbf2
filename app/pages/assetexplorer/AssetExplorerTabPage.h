#pragma once

#include "app/pages/assetexplorer/AssetExplorerViewModel.h"
#include "ui/viewmodels/TabPage.h"

#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>

class AssetDetailsPanel;
class AssetEmptyState;
class AssetExplorerTableModel;
class QStackedWidget;
class VeskCard;
class VeskPanelRow;
class VeskSegments;
class VeskStat;
class VeskTable;
class VeskTextField;

// The "Explorer" tab: every registered Velmora, searchable by name or hash,
// with a favourites-only view, four counters and the details of one asset in
// a side panel. Built once; each render writes the model's values in place,
// so focus, selection, scroll position and typed text survive every refresh.
// The view model lists the rows on the background pool and they are filled
// in on a later turn: the page shows its frame (the spinner) at once, and a
// key typed in the search is shown at once while the rows before it stay
// until the new ones come.
class AssetExplorerTabPage : public TabPage<AssetExplorerViewModel> {
    Q_OBJECT
public:
    explicit AssetExplorerTabPage(QWidget *parent = nullptr);

    VeskTextField *search() const { return search_; }
    // "Total Assets", "Favorites", "With Encryption", "With Signing Key".
    QList<VeskStat *> stats() const { return stats_; }
    VeskSegments *view() const { return view_; }
    QStackedWidget *area() const { return area_; }
    // None until an empty listing first shows it.
    AssetEmptyState *emptyState() const { return empty_; }
    VeskTable *table() const { return table_; }
    AssetExplorerTableModel *rows() const { return rows_; }
    AssetDetailsPanel *panel() const { return panel_; }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QWidget *build(AssetExplorerViewModel &model);
    void refresh(AssetExplorerViewModel &model);
    void showPanel(AssetExplorerViewModel &model);
    void show(AssetExplorerViewModel &model, AssetExplorerViewModel::Listing listing);

    VeskTextField *search_ = nullptr;
    QList<VeskStat *> stats_;
    VeskSegments *view_ = nullptr;
    QStackedWidget *area_ = nullptr;
    QWidget *spinner_ = nullptr;
    AssetEmptyState *empty_ = nullptr;
    AssetExplorerTableModel *rows_ = nullptr;
    VeskTable *table_ = nullptr;
    VeskCard *card_ = nullptr;
    VeskPanelRow *row_ = nullptr;
    AssetDetailsPanel *panel_ = nullptr;
};
