#pragma once

#include "app/pages/dutchauction/DutchAuctionViewModel.h"
#include "ui/viewmodels/TabPage.h"

#include <QWidget>

class CreateAuctionForm;
class DutchAuctionDetailsPanel;
class DutchAuctionTableModel;
class QHBoxLayout;
class VeskButton;
class VeskCard;
class VeskSidePanel;
class VeskSkeletonizer;
class VeskTable;
class VeskTextField;

// The Dutch Auction tab: the auctions card (search, "Create New Auction",
// the table under a skeleton until the first list) and, beside it, the create
// panel or the details of the chosen auction. Built once; each render writes
// the model's values into the same widgets, so focus, selection, scroll
// position and typed text survive every poll.
class DutchAuctionTabPage : public TabPage<DutchAuctionViewModel> {
    Q_OBJECT
public:
    explicit DutchAuctionTabPage(QWidget *parent = nullptr);

    VeskCard *card() const { return card_; }
    VeskTextField *search() const { return search_; }
    VeskButton *createNewButton() const { return createNew_; }
    VeskTable *table() const { return table_; }
    DutchAuctionTableModel *rows() const { return rows_; }
    VeskSkeletonizer *skeleton() const { return skeleton_; }
    VeskSidePanel *createPanel() const { return createPanel_; }
    CreateAuctionForm *createForm() const { return form_; }
    // The open details panel, or null.
    DutchAuctionDetailsPanel *detailsPanel() const { return details_; }
    // Opens the bid dialog of an auction over this page.
    void openBidDialog(const DutchAuctionEntry &auction);

private:
    QWidget *build(DutchAuctionViewModel &model);
    void refresh(DutchAuctionViewModel &model);
    void showDetailsPanel(DutchAuctionViewModel &model);

    VeskCard *card_ = nullptr;
    VeskTextField *search_ = nullptr;
    VeskButton *createNew_ = nullptr;
    DutchAuctionTableModel *rows_ = nullptr;
    VeskTable *table_ = nullptr;
    VeskSkeletonizer *skeleton_ = nullptr;
    QHBoxLayout *row_ = nullptr;
    VeskSidePanel *createPanel_ = nullptr;
    CreateAuctionForm *form_ = nullptr;
    DutchAuctionDetailsPanel *details_ = nullptr;
    std::optional<DutchAuctionEntry> shownDetails_;
};
