/*
 * Joins the auctions table, the creation form and the details panel to one view model. build()
 * creates the lasting widgets and sends the user's actions to the model; refresh() then copies the
 * model's state back into them. The details panel is the exception: it shows a fixed entry, so
 * showDetailsPanel() replaces it when that entry changes. Bids leave the page through
 * openBidDialog(), from the table's menu as well as from the panel.
 */
#include "app/pages/dutchauction/DutchAuctionTabPage.h"

#include "app/pages/dutchauction/CreateAuctionForm.h"
#include "app/pages/dutchauction/DutchAuctionBidDialog.h"
#include "app/pages/dutchauction/DutchAuctionDetailsPanel.h"
#include "app/pages/dutchauction/DutchAuctionTableModel.h"
#include "core/utils/Async.h"
#include "ui/widgets/buttons/VeskButton.h"
#include "ui/widgets/containers/VeskCard.h"
#include "ui/widgets/containers/VeskSidePanel.h"
#include "ui/widgets/containers/VeskTable.h"
#include "ui/widgets/core/QtPage.h"
#include "ui/widgets/core/VeskText.h"
#include "ui/widgets/core/VeskTextView.h"
#include "ui/widgets/inputs/VeskTextField.h"
#include "ui/widgets/loaders/VeskSkeletonizer.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

DutchAuctionTabPage::DutchAuctionTabPage(QWidget *parent) : TabPage(QStringLiteral("dutchAuctionTabPage"), parent) {
    bind(&DutchAuctionTabPage::build, &DutchAuctionTabPage::refresh);
}

QWidget *DutchAuctionTabPage::build(DutchAuctionViewModel &model) {
    // The closures that capture m hold a plain pointer and rely on the model outliving the widgets
    // they are attached to.
    DutchAuctionViewModel *m = &model;
    VeskTextFieldOptions s;
    s.hintText = QStringLiteral("Search auctions...");
    s.onChanged = [m](const QString &text) { m->setSearchText(text); };
    search_ = new VeskTextField(s);
    search_->setObjectName(QStringLiteral("auctionSearch"));
    search_->setAccessibleName(s.hintText);
    search_->setFixedWidth(180);
    VeskButtonOptions outline;
    outline.variant = ButtonVariant::outline;
    createNew_ =
        new VeskButton(QStringLiteral("Create New Auction"), VeskButton::sync([m] { m->openCreate(); }), outline);
    createNew_->setObjectName(QStringLiteral("createNewAuction"));
    auto *actions = new QWidget;
    auto *actionRow = new QHBoxLayout(actions);
    actionRow->setContentsMargins(0, 0, 0, 0);
    actionRow->setSpacing(8);
    actionRow->addWidget(search_);
    actionRow->addWidget(createNew_);

    // The bid callback gets copied into menu items, which may outlast the page; through the
    // QPointer it then does nothing.
    QPointer<DutchAuctionTabPage> page(this);
    rows_ = new DutchAuctionTableModel([m](const DutchAuctionEntry &a) { m->showDetails(a); },
                                       [page](const DutchAuctionEntry &a) {
                                           if (page) page->openBidDialog(a);
                                       },
                                       this);
    table_ = new VeskTable(rows_, {.fitToView = true});
    table_->setObjectName(QStringLiteral("auctionsTable"));
    table_->setAccessibleName(QStringLiteral("Active Dutch Auctions"));
    table_->setOnSelectedRow([m](const std::optional<QString> &id) {
        // A tap that deselects the row leaves the panel as it is.
        if (id) m->showDetailsById(*id);
    });
    // The skeleton wraps the table, and the card below gets the skeleton as its content, not the
    // table itself.
    skeleton_ = new VeskSkeletonizer(table_, QStringLiteral("Loading auctions..."), true);

    VeskCardOptions o;
    o.title = QStringLiteral("Active Dutch Auctions");
    o.subtitle = QStringLiteral("View all ongoing dutch auctions");
    o.headerAction = actions;
    card_ = new VeskCard(skeleton_, o);
    card_->setObjectName(QStringLiteral("auctionsCard"));

    form_ = new CreateAuctionForm(model);
    auto *createBody = new QWidget;
    auto *createCol = new QVBoxLayout(createBody);
    createCol->setContentsMargins(0, 0, 0, 0);
    createCol->setSpacing(12);
    createCol->addWidget(VeskText::secondary13(QStringLiteral("Create a new dutch auction")));
    createCol->addWidget(form_);
    createCol->addStretch(1);
    createPanel_ = new VeskSidePanel(QStringLiteral("Create Dutch Auction"), createBody, [m] { m->closePanel(); });
    createPanel_->setObjectName(QStringLiteral("createAuctionPanel"));
    // Create Auction and its error line stay in view below the fields, which
    // scroll: at the foot of the panel a strip of the button showed instead.
    createPanel_->setFooter(form_->takeFooter());

    auto *body = new QWidget;
    row_ = new QHBoxLayout(body);
    row_->setContentsMargins(0, 0, 0, 0);
    row_->setSpacing(12);
    // The card has stretch 1 and the panels 0: the card takes the spare width and gives it up
    // again when a panel opens beside it.
    row_->addWidget(card_, 1);
    row_->addWidget(createPanel_, 0);
    return new QtPage(body);
}

void DutchAuctionTabPage::refresh(DutchAuctionViewModel &model) {
    // Text that already matches is not written again, so a refresh caused by typing in the search
    // leaves the field alone.
    if (search_->text() != model.searchText()) search_->setText(model.searchText());
    // The rows go in before the selection, so that the selected id is set against the list it
    // belongs to. An unchanged list costs next to nothing, as setRows() recognises it.
    rows_->setRows(model.filteredAuctions());
    const bool details = model.panel() == DutchAuctionPanel::details;
    // Null unless the details panel is open with an entry, so closing it or switching to the
    // create panel also clears the highlighted row.
    const std::optional<QString> selected =
        details && model.detailsAuction() ? std::optional<QString>(model.detailsAuction()->id) : std::nullopt;
    if (table_->selectedRowId() != selected) table_->setSelectedRowId(selected);
    skeleton_->setSkeletonEnabled(model.isLoading());

    form_->refresh();
    // The create panel is hidden and not destroyed, so a half-filled form is still there when it
    // opens again.
    createPanel_->setVisible(model.panel() == DutchAuctionPanel::create);
    showDetailsPanel(model);
}

// Compares the wanted entry with the one last shown. A poll that brings an equal entry leaves the
// panel untouched; an entry that differs, say in its current price, gets a new panel. With the
// panel closed the wanted entry is null, which removes the old one.
void DutchAuctionTabPage::showDetailsPanel(DutchAuctionViewModel &model) {
    const bool open = model.panel() == DutchAuctionPanel::details && model.detailsAuction();
    const std::optional<DutchAuctionEntry> wanted = open ? model.detailsAuction() : std::nullopt;
    if (wanted == shownDetails_) return;
    shownDetails_ = wanted;
    // Its own close button may be what got here: the old panel goes later.
    if (details_) {
        // deleteLater() takes effect back in the event loop, so without hide() the old panel would
        // stand beside the new one until then.
        details_->hide();
        details_->deleteLater();
    }
    // Cleared before the early return below, so detailsPanel() gives null and not a widget about
    // to be deleted.
    details_ = nullptr;
    if (!wanted) return;
    QPointer<DutchAuctionViewModel> m(&model);
    QPointer<DutchAuctionTabPage> page(this);
    // The closure keeps its own copy, so "Place Bid" concerns the auction this panel shows,
    // whatever the model holds by then.
    const DutchAuctionEntry auction = *wanted;
    details_ = new DutchAuctionDetailsPanel(
        auction,
        [page, auction] {
            if (page) page->openBidDialog(auction);
        },
        [m] {
            if (m) m->closePanel();
        });
    row_->addWidget(details_, 0);
}

void DutchAuctionTabPage::openBidDialog(const DutchAuctionEntry &auction) {
    // The dialog runs as a detached task, so this returns at once. The model goes along as a
    // QPointer because it may be gone before the dialog is answered.
    detach(showBidDialog(this, auction, QPointer<DutchAuctionViewModel>(&model())), QStringLiteral("showBidDialog"));
}
