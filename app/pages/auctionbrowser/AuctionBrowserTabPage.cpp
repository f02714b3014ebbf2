/*
 * Builds the auction list's widgets once and later writes the view model's values into those same
 * widgets. Input travels from a widget's callback to the view model, and its effect comes back
 * through refresh, which fills the controls, the table and the side panel. The table holds shared
 * auction data plus positions, and asks back here for a row's texts and menu. The panel is the one
 * part made anew, when another auction is selected. Callbacks hold the view model through a
 * QPointer, because a widget or an open menu may outlive it.
 */
#include "app/pages/auctionbrowser/AuctionBrowserTabPage.h"

#include "app/models/AuctionRules.h"
#include "app/pages/assetparts/AssetEmptyState.h"
#include "app/pages/assetparts/AssetPageParts.h"
#include "app/pages/auctionbrowser/AuctionBrowserDialogs.h"
#include "app/pages/auctionbrowser/AuctionBrowserTableModel.h"
#include "app/pages/auctionbrowser/AuctionPanel.h"
#include "core/utils/Async.h"
#include "core/utils/Behind.h"
#include "ui/widgets/buttons/VeskIconBoxButton.h"
#include "ui/widgets/containers/VeskCard.h"
#include "ui/widgets/containers/VeskMenuItem.h"
#include "ui/widgets/containers/VeskPanelRow.h"
#include "ui/widgets/containers/VeskSegments.h"
#include "ui/widgets/containers/VeskTable.h"
#include "ui/widgets/core/QtPage.h"
#include "ui/widgets/core/VeskSvgView.h"
#include "ui/widgets/core/VeskText.h"
#include "ui/widgets/core/VeskTextView.h"
#include "ui/widgets/inputs/VeskDropdownButton.h"
#include "ui/widgets/inputs/VeskTextField.h"
#include "ui/widgets/loaders/VeskCircularProgressIndicator.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// A segment's index is its position in this list: build turns an index into a filter with it, and
// refresh turns the filter back into an index. The list of counts in refresh must keep the same
// order, or a label would carry another status's number.
const QList<AuctionFilter> kSegmentOrder = {AuctionFilter::all, AuctionFilter::active, AuctionFilter::upcoming,
                                            AuctionFilter::ended};

// These are page indexes of area_, so they must follow the order in which build adds the pages to
// the stack.
enum Area { spinnerArea = 0, emptyArea, tableArea };

// Makes one row's texts at the height the view model holds now. The status is judged once, and the
// current price and the note both follow from it, so the cells of a row agree. The range puts the
// final price first: a final price of 500 and an initial one of 2500 read "500 - 2.5k".
AuctionBrowserTableModel::Texts textsOf(const DutchAuctionEntry &a, const AuctionBrowserViewModel &m) {
    AuctionBrowserTableModel::Texts t;
    t.status = m.getAuctionStatus(a);
    t.shortId = AuctionBrowserViewModel::cut(a.id, 16);
    t.baseName = m.getAssetName(a.baseAsset);
    t.quoteName = m.getAssetName(a.quoteAsset);
    t.amount = AuctionBrowserViewModel::formatAuctionAmount(a.baseAmount);
    t.priceRange = AuctionBrowserViewModel::formatAuctionAmount(a.finalPrice) + QStringLiteral(" - ") +
                   AuctionBrowserViewModel::formatAuctionAmount(a.initialPrice);
    // An auction that has not started has no current price, so a dash takes its place. The test is
    // on the word getAuctionStatus returns: a word changed there has to change here and in
    // menuItems too.
    const bool upcoming = t.status == QLatin1String("Upcoming");
    t.current =
        upcoming ? QStringLiteral("\u2014") : AuctionBrowserViewModel::formatAuctionAmount(m.getCurrentPrice(a));
    t.duration = QString::number(a.duration) + QStringLiteral(" blocks");
    // The note stays unset for an active auction, so its duration stands alone.
    if (upcoming) t.durationNote = QStringLiteral("Not started");
    if (t.status == QLatin1String("Ended")) t.durationNote = QStringLiteral("Ended");
    return t;
}

} // namespace

AuctionBrowserTabPage::AuctionBrowserTabPage(QWidget *parent)
    : TabPage(QStringLiteral("auctionBrowserTabPage"), parent) {
    // refresh writes to widgets that build creates, without checking them for null, so build has
    // to have run first.
    bind(&AuctionBrowserTabPage::build, &AuctionBrowserTabPage::refresh);
}

QWidget *AuctionBrowserTabPage::build(AuctionBrowserViewModel &model) {
    // The callbacks below capture this pointer by value and test it at each call, so one that
    // fires after the view model is gone does nothing.
    QPointer<AuctionBrowserViewModel> m(&model);

    search_ = asset_page_parts::searchField(QStringLiteral("Search by auction ID or asset..."),
                                            QStringLiteral("Search auctions"), [m](const QString &text) {
                                                if (m) m->setSearchText(text);
                                            });
    search_->setObjectName(QStringLiteral("auctionSearch"));
    search_->setFixedWidth(260);

    QList<VeskDropdownItem<AuctionSort>> sorts;
    for (const AuctionSort sort : kAuctionSorts) sorts.append({auctionSortLabel(sort), sort});
    sort_ = new VeskDropdownButton<AuctionSort>(sorts, model.sort(), [m](AuctionSort sort) {
        if (m) m->setSort(sort);
    });
    sort_->setObjectName(QStringLiteral("auctionSort"));
    sort_->setAccessibleName(QStringLiteral("Sort auctions"));
    sort_->setFixedWidth(150);
    // At larger text the choice is cut to the button, whole in its tooltip.
    sort_->setCutsToFit(true);

    // The refresh is a coroutine and a click cannot wait for it, so it is detached under a name.
    auto *refresh = asset_page_parts::refreshButton([m] {
        if (m) detach(m->refresh(), "AuctionBrowserViewModel.refresh");
    });
    refresh->setObjectName(QStringLiteral("auctionRefresh"));

    auto *controls = new QWidget;
    auto *controlRow = new QHBoxLayout(controls);
    controlRow->setContentsMargins(0, 0, 0, 0);
    controlRow->setSpacing(8);
    controlRow->addWidget(search_);
    controlRow->addWidget(sort_);
    controlRow->addWidget(refresh);

    // The four labels start empty and refresh fills them with names and counts; their number must
    // match kSegmentOrder. The index is checked before the lookup, so a value such as -1 changes
    // no filter.
    segments_ = new VeskSegments(QStringList(4, QString()), 0, [m](int index) {
        if (m && index >= 0 && index < kSegmentOrder.size()) m->setFilter(kSegmentOrder[index]);
    });
    segments_->setObjectName(QStringLiteral("auctionStatusSegments"));
    segments_->setAccessibleName(QStringLiteral("Auction status"));
    currentBlock_ = VeskText::secondary13(QString());
    currentBlock_->setObjectName(QStringLiteral("auctionCurrentBlock"));
    auto *statusRow = new QHBoxLayout;
    statusRow->setContentsMargins(0, 0, 0, 0);
    statusRow->addWidget(segments_);
    statusRow->addStretch(1);
    statusRow->addWidget(currentBlock_);

    // The spinner, the empty state and the table are added in the order of Area, which refresh
    // relies on when it picks a page.
    area_ = new QStackedWidget;
    area_->addWidget(asset_page_parts::spinnerBox());
    empty_ = new AssetEmptyState(VeskSvgAsset::iconCalendar);
    empty_->setObjectName(QStringLiteral("auctionEmptyState"));
    area_->addWidget(empty_);
    // Texts are made on request, so they use the height of the moment they are drawn. With the
    // view model gone a row gets empty texts. The menu callback leads to menuItems, which the side
    // panel uses as well.
    rows_ = new AuctionBrowserTableModel(
        [m](const DutchAuctionEntry &a) { return m ? textsOf(a, *m) : AuctionBrowserTableModel::Texts(); },
        [this](const QString &id) { return menuItems(id); }, this);
    table_ = new VeskTable(rows_, {.fitToView = true});
    table_->setObjectName(QStringLiteral("auctionTable"));
    table_->setAccessibleName(QStringLiteral("Dutch Auctions"));
    table_->setOnSelectedRow([m](const std::optional<QString> &id) {
        // A tap that deselects changes nothing.
        if (m && id) m->select(*id);
    });
    area_->addWidget(table_);

    // Above the list it is about: the list below is the last one read.
    listError_ = VeskText::primary13(QString());
    // An error has no line limit and no ellipsis, so a long message can be read whole.
    VeskTextStyle errorStyle = listError_->textStyle();
    errorStyle.role = &VeskColor::error;
    errorStyle.ellipsis = false;
    errorStyle.maxLines.reset();
    listError_->setTextStyle(errorStyle);
    listError_->setObjectName(QStringLiteral("auctionListError"));
    listError_->hide();

    auto *cardBody = new QWidget;
    auto *cardColumn = new QVBoxLayout(cardBody);
    cardColumn->setContentsMargins(0, 0, 0, 0);
    cardColumn->setSpacing(8);
    cardColumn->addWidget(listError_);
    cardColumn->addLayout(statusRow);
    // Only the list area has a stretch factor, so spare height goes to it and not to the error or
    // the status row.
    cardColumn->addWidget(area_, 1);

    VeskCardOptions o;
    o.title = QStringLiteral("Dutch Auctions");
    o.subtitle = QStringLiteral("Browse and bid on asset auctions");
    o.headerAction = controls;
    auto *card = new VeskCard(cardBody, o);
    card_ = card;
    // The rows lie on the card: a key repaints them alone, not the card and its shadow.
    table_->setBackdrop(
        [card = QPointer<VeskCard>(card)] { return card ? card->panelColor() : QColor(Qt::transparent); });

    // Tells the row whether the card can do with the given width: both its header and its table
    // must fit. For a card 900 wide with a viewport of 860, 40 is added to the table's least
    // width, so a table needing 700 fits from 740 on. Before either has a width, nothing is added.
    row_ = new VeskPanelRow(card, [this](int cardWidth) {
        // The card's own margins round its table's view.
        const int around =
            card_->width() > 0 && table_->viewport()->width() > 0 ? card_->width() - table_->viewport()->width() : 0;
        return card_->headerLeastWidth() <= cardWidth && table_->leastWidth() + around <= cardWidth;
    });
    return new QtPage(row_, nullptr, true);
}

// Looks the auction up by id at the moment the menu is asked for, so the items match its present
// status, alert and favourite. An id no longer in the list gives an empty menu.
QList<VeskMenuEntity *> AuctionBrowserTabPage::menuItems(const QString &auctionId) {
    AuctionBrowserViewModel &m = model();
    const auto &all = m.allAuctions();
    const auto it = std::find_if(all.begin(), all.end(), [&](const DutchAuctionEntry &a) { return a.id == auctionId; });
    if (it == all.end()) return {};
    // A copy, because the list can be replaced while the menu is open and the actions below need
    // the entry after that.
    const DutchAuctionEntry auction = *it;
    QPointer<AuctionBrowserViewModel> model(&m);
    QPointer<AuctionBrowserTabPage> self(this);
    QList<VeskMenuEntity *> items;
    // A price alert is offered only while the auction is active; the other items are there in any
    // status.
    if (m.getAuctionStatus(auction) == QLatin1String("Active")) {
        const QString label =
            m.hasAlertForAuction(auction.id) ? QStringLiteral("Edit Price Alert") : QStringLiteral("Set Price Alert");
        items << VeskMenuItem::text(label, [self, model, auction] {
            if (self) detach(auction_browser_dialogs::priceAlert(self, model, auction), "AuctionBrowser.priceAlert");
        });
    }
    // The favourite belongs to the base asset and not to the auction, so toggling it changes the
    // star on each row that sells the same asset.
    const QString favorite =
        m.isFavorite(auction.baseAsset) ? QStringLiteral("Remove from favorites") : QStringLiteral("Favorite");
    items << VeskMenuItem::text(favorite, [model, asset = auction.baseAsset] {
        if (model) detach(model->toggleFavorite(asset), "AuctionBrowserViewModel.toggleFavorite");
    });
    items << VeskMenuItem::text(QStringLiteral("Copy auction ID"), [model, id = auction.id] {
        if (model) model->copyToClipboard(id);
    });
    return items;
}

void AuctionBrowserTabPage::refresh(AuctionBrowserViewModel &model) {
    // Only a real difference is written, so a render set off by typing leaves the field alone. The
    // sort, the segment and the selected row are treated the same way.
    if (search_->text() != model.searchText()) search_->setText(model.searchText());
    if (sort_->value() != model.sort()) sort_->setValue(model.sort());

    const AuctionBrowserViewModel::Counts c = model.counts();
    // Same order as kSegmentOrder: counts of 12, 3, 4 and 5 put the 4 behind the upcoming label.
    const QList<int> counts = {c.all, c.active, c.upcoming, c.ended};
    QStringList labels;
    for (int i = 0; i < kSegmentOrder.size(); ++i)
        labels << auctionFilterLabel(kSegmentOrder[i]) + QLatin1Char(' ') + QString::number(counts[i]);
    segments_->setLabels(labels);
    const int selected = int(kSegmentOrder.indexOf(model.filter()));
    if (segments_->selectedIndex() != selected) segments_->setSelectedIndex(selected);
    currentBlock_->setText(QStringLiteral("Current Block: ") + QString::number(model.currentBlock()));
    listError_->setText(model.listError().value_or(QString()));
    listError_->setVisible(model.listError().has_value());

    // Holds the shared auction list and the positions to show, already searched, filtered and
    // sorted. It is a local copy, so its parts can be moved into the table model below.
    AuctionBrowserViewModel::Listed listed = model.listedAuctions();
    if (model.isLoading()) {
        area_->setCurrentIndex(spinnerArea);
    } else if (listed.order.empty()) {
        QPointer<AuctionBrowserViewModel> m(&model);
        // The search is tested first, so it is given as the reason even when a status filter is
        // set too. Only an empty list with neither offers the button to create an auction.
        if (!model.searchText().isEmpty()) empty_->refresh(QStringLiteral("No auctions match your search"));
        else if (model.filter() == AuctionFilter::all)
            empty_->refresh(QStringLiteral("No auctions yet"),
                            QStringLiteral("Create a Dutch auction to sell your assets"),
                            QStringLiteral("Create Auction"), [m] {
                                if (m) detach(m->openDutchAuctionTab(), "AuctionBrowserViewModel.openDutchAuctionTab");
                            });
        else empty_->refresh(QStringLiteral("No ") + auctionFilterName(model.filter()) + QStringLiteral(" auctions"));
        area_->setCurrentIndex(emptyArea);
    } else {
        area_->setCurrentIndex(tableArea);
    }
    // Runs parallel to the order and not to the auction list: with an order of 7, 2 the first flag
    // is for auction 7. Without favourites the lookups are skipped and the flags stay false.
    std::vector<bool> favorites(listed.order.size(), false);
    if (model.hasFavorites())
        for (size_t i = 0; i < listed.order.size(); ++i)
            favorites[i] = model.isFavorite((*listed.auctions)[size_t(listed.order[i])].baseAsset);
    // Must be taken before setRows replaces the table's pointer. This extra hold keeps the old
    // list alive, so that freeing thousands of entries is left to the pool and does not stall the
    // interface.
    AuctionBrowserTableModel::Auctions before = rows_->auctions();
    rows_->setRows(std::move(listed.auctions), std::move(listed.order), std::move(favorites), model.currentBlock());
    // The table may have held the last hold on the list before.
    if (before != rows_->auctions()) Behind::release(std::move(before), Behind::pool());
    // Comes after setRows, so that the selected id is looked for among the new rows.
    if (table_->selectedRowId() != model.selectedAuctionId()) table_->setSelectedRowId(model.selectedAuctionId());
    showPanel(model);
    // New rows may need more room than the card has beside the panel.
    row_->rearrange();
}

// Brings the side panel in line with the selection. The same auction is refreshed in place,
// another one gets a new panel, and no selection, or a selected id that has left the list, closes
// it.
void AuctionBrowserTabPage::showPanel(AuctionBrowserViewModel &model) {
    const std::optional<DutchAuctionEntry> selected = model.selectedAuction();
    if (panel_ && selected && panel_->auctionId() == selected->id) {
        panel_->refresh(*selected, model);
        return;
    }
    // Its own close button may be what got here: the old panel goes later.
    if (panel_) {
        panel_->hide();
        panel_->deleteLater();
        // Cleared at once, since deletion waits for the event loop and a render before then must
        // not reach the old panel.
        panel_ = nullptr;
    }
    if (!selected) return;
    QPointer<AuctionBrowserViewModel> m(&model);
    QPointer<AuctionBrowserTabPage> self(this);
    const QString id = selected->id;
    // The auction is read again at the click, so the dialog gets the entry as it is now and not as
    // it was when the panel was made. If the selection has moved to another id, nothing opens.
    const auto onBid = [self, m, id] {
        if (!self || !m) return;
        const std::optional<DutchAuctionEntry> auction = m->selectedAuction();
        if (auction && auction->id == id) detach(auction_browser_dialogs::bid(self, m, *auction), "AuctionBrowser.bid");
    };
    const auto menu = [self, id] { return self ? self->menuItems(id) : QList<VeskMenuEntity *>(); };
    panel_ = new AuctionPanel(*selected, model, onBid, menu);
    row_->addPanel(panel_);
}
