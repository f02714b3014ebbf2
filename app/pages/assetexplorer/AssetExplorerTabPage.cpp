/*
 * Lays out the asset browser and keeps it in step with its view model. User actions go to the
 * model through callbacks, and refresh brings the result back: plain state on every render, rows
 * and counters only when the model has a new listing to hand over. A stacked area switches between
 * spinner, table and empty message, and the details panel is replaced whenever the selected entry
 * differs from the one it shows.
 */
#include "app/pages/assetexplorer/AssetExplorerTabPage.h"

#include "app/pages/assetexplorer/AssetDetailsPanel.h"
#include "app/pages/assetexplorer/AssetExplorerTableModel.h"
#include "app/pages/assetparts/AssetEmptyState.h"
#include "app/pages/assetparts/AssetPageParts.h"
#include "core/utils/Async.h"
#include "ui/widgets/buttons/VeskIconBoxButton.h"
#include "ui/widgets/components/VeskStat.h"
#include "ui/widgets/containers/VeskCard.h"
#include "ui/widgets/containers/VeskPanelRow.h"
#include "ui/widgets/containers/VeskSegments.h"
#include "ui/widgets/containers/VeskStrip.h"
#include "ui/widgets/containers/VeskTable.h"
#include "ui/widgets/core/QtPage.h"
#include "ui/widgets/core/VeskSvgView.h"
#include "ui/widgets/core/VeskTextView.h"
#include "ui/widgets/inputs/VeskTextField.h"
#include "ui/widgets/loaders/VeskCircularProgressIndicator.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPointer>
#include <QStackedWidget>
#include <QVBoxLayout>

AssetExplorerTabPage::AssetExplorerTabPage(QWidget *parent) : TabPage(QStringLiteral("assetExplorerTabPage"), parent) {
    bind(&AssetExplorerTabPage::build, &AssetExplorerTabPage::refresh);
}

QWidget *AssetExplorerTabPage::build(AssetExplorerViewModel &model) {
    // Becomes null when the model is destroyed, so each callback tests it first and then does
    // nothing.
    QPointer<AssetExplorerViewModel> m(&model);

    search_ = asset_page_parts::searchField(QStringLiteral("Search by name or hash..."),
                                            QStringLiteral("Search assets"), [m](const QString &text) {
                                                if (m) m->setSearchText(text);
                                            });
    search_->setObjectName(QStringLiteral("assetSearch"));
    auto *refresh = asset_page_parts::refreshButton([m] {
        // Nobody awaits the task started by a click, so it is detached; the text names it.
        if (m) detach(m->refresh(), "AssetExplorerViewModel.refresh");
    });
    refresh->setObjectName(QStringLiteral("assetRefresh"));
    auto *searchRow = new QHBoxLayout;
    searchRow->setSpacing(8);
    searchRow->addWidget(search_, 1);
    searchRow->addWidget(refresh);

    QList<QWidget *> figures;
    for (const char *label : {"Total Assets", "Favorites", "With Encryption", "With Signing Key"}) {
        auto *stat = new VeskStat(QString::fromLatin1(label), QStringLiteral("0"));
        // The size is read before the append, so the names run from assetStat0 to assetStat3 in
        // the order of the labels.
        stat->setObjectName(QStringLiteral("assetStat") + QString::number(stats_.size()));
        stats_ << stat;
        figures << stat;
    }
    auto *strip = new VeskStrip(figures);

    view_ = new VeskSegments({QStringLiteral("All"), QStringLiteral("Favorites")}, 0, [m](int index) {
        // Index 1 is the "Favorites" segment; anything else shows all assets.
        if (m) m->setShowFavoritesOnly(index == 1);
    });
    view_->setObjectName(QStringLiteral("assetView"));
    view_->setAccessibleName(QStringLiteral("Assets shown"));

    area_ = new QStackedWidget;
    spinner_ = asset_page_parts::spinnerBox();
    // The first page added to a QStackedWidget becomes the current one, so the spinner shows
    // before the first refresh.
    area_->addWidget(spinner_);
    AssetExplorerTableModel::Actions actions;
    actions.showDetails = [m](const QString &hash) {
        if (m) m->select(hash);
    };
    actions.toggleFavorite = [m](const QString &hash) {
        if (m) detach(m->toggleFavorite(hash), "AssetExplorerViewModel.toggleFavorite");
    };
    actions.copyHash = [m](const QString &hash) {
        if (m) m->copyToClipboard(hash);
    };
    // With the model gone this answers false, so the table still gets a value for its star.
    actions.isFavorite = [m](const QString &hash) { return m && m->isFavorite(hash); };
    rows_ = new AssetExplorerTableModel(actions, this);
    table_ = new VeskTable(rows_, {.fitToView = true});
    table_->setObjectName(QStringLiteral("assetTable"));
    table_->setAccessibleName(QStringLiteral("Registered Ridovuvi"));
    table_->setOnSelectedRow([m](const std::optional<QString> &hash) {
        // A tap that deselects changes nothing.
        if (m && hash) m->select(*hash);
    });
    area_->addWidget(table_);

    VeskCardOptions o;
    o.title = QStringLiteral("Registered Ridovuvi");
    o.subtitle = QStringLiteral("Browse all assets on the network");
    auto *card = new VeskCard(area_, o);
    card_ = card;
    // The rows lie on the card: a key repaints them alone, not the card and its shadow.
    table_->setBackdrop(
        [card = QPointer<VeskCard>(card)] { return card ? card->panelColor() : QColor(Qt::transparent); });

    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addLayout(searchRow);
    column->addWidget(strip);
    column->addWidget(view_, 0, Qt::AlignLeft);
    // Tells the row whether the card can still show its header and table at a given width. With a
    // card of 600 px and a viewport of 560 px, around is 40, so a table that needs at least 500 px
    // fits from 540 px up. Before the first layout either width may be 0, and around then counts
    // as 0 instead of giving a false difference.
    row_ = new VeskPanelRow(card, [this](int cardWidth) {
        // The card's own margins round its table's view.
        const int around =
            card_->width() > 0 && table_->viewport()->width() > 0 ? card_->width() - table_->viewport()->width() : 0;
        return card_->headerLeastWidth() <= cardWidth && table_->leastWidth() + around <= cardWidth;
    });
    column->addWidget(row_, 1);
    return new QtPage(body, nullptr, true);
}

void AssetExplorerTabPage::refresh(AssetExplorerViewModel &model) {
    // Written only when different, so a render during typing does not reset the cursor.
    if (search_->text() != model.searchText()) search_->setText(model.searchText());
    // A star can change without a new listing, so this counter is updated on every render; the
    // others wait for show.
    stats_[1]->valueView()->setText(QString::number(model.favoritesCount()));
    const int view = model.showFavoritesOnly() ? 1 : 0;
    if (view_->selectedIndex() != view) view_->setSelectedIndex(view);
    if (!model.initialized()) area_->setCurrentWidget(spinner_);

    // Taking the listing hands its rows over, so they are moved and not copied. Without a new one
    // the rows already shown stay.
    if (std::optional<AssetExplorerViewModel::Listing> listing = model.takeListing()) show(model, std::move(*listing));
    // The selection can change without a listing, for example when the panel is closed, so it is
    // matched here as well as in show.
    if (table_->selectedRowId() != model.selectedHash()) table_->setSelectedRowId(model.selectedHash());
    showPanel(model);
    // New rows may need more room than the card has beside the panel.
    row_->rearrange();
}

void AssetExplorerTabPage::show(AssetExplorerViewModel &model, AssetExplorerViewModel::Listing listing) {
    const bool none = listing.assets.empty();
    // In the order of the labels given to stats_ in build. The loop below takes one value for each
    // counter, so a new counter needs an entry in both places.
    const QList<int> values = {int(listing.assets.size()), model.favoritesCount(), listing.withEncryption,
                               listing.withSigning};
    for (int i = 0; i < stats_.size(); ++i) stats_[i]->valueView()->setText(QString::number(values[i]));

    // Before the model is initialized an empty listing does not yet mean an empty registry, so the
    // spinner stays instead of the empty message.
    if (!model.initialized()) {
        area_->setCurrentWidget(spinner_);
    } else if (none) {
        QPointer<AssetExplorerViewModel> m(&model);
        if (!empty_) {
            // Made the first time it shows: a registry with assets never needs it.
            empty_ = new AssetEmptyState(VeskSvgAsset::iconCoins);
            empty_->setObjectName(QStringLiteral("assetEmptyState"));
            area_->addWidget(empty_);
        }
        // The search text is tested first: when a search within the favorites finds nothing, the
        // message is about the search. Only the last case, with neither filter on, offers to
        // register an asset.
        if (!model.searchText().isEmpty()) empty_->refresh(QStringLiteral("No assets match your search"));
        else if (model.showFavoritesOnly())
            empty_->refresh(QStringLiteral("No favorite assets yet"),
                            QStringLiteral("Star assets to add them to your favorites"));
        else
            empty_->refresh(QStringLiteral("No Ridovuvi registered yet"),
                            QStringLiteral("Register a new Velmora to get started"), QStringLiteral("Register Asset"),
                            [m] {
                                if (m) detach(m->openRegister(), "AssetExplorerViewModel.openRegister");
                            });
        area_->setCurrentWidget(empty_);
    } else {
        area_->setCurrentWidget(table_);
    }
    // The rows are moved away only here, after the counts and the empty test have read them. An
    // empty listing is passed on too, so no old rows remain behind the message.
    rows_->setRows(std::move(listing.assets));
    // Comes after the new rows, so that the selected hash is looked up among them.
    if (table_->selectedRowId() != model.selectedHash()) table_->setSelectedRowId(model.selectedHash());
}

void AssetExplorerTabPage::keyPressEvent(QKeyEvent *event) {
    // Escape from the table closes the details of the asset it opened, as
    // Escape in the panel does; the focus stays on the row.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && panel_ && panel_->isVisible()) {
        panel_->close();
        return;
    }
    // Every other key, and Escape with a modifier or without a visible panel, keeps its usual
    // handling.
    TabPage<AssetExplorerViewModel>::keyPressEvent(event);
}

void AssetExplorerTabPage::showPanel(AssetExplorerViewModel &model) {
    const std::optional<VelmoraEntry> selected = model.selectedAsset();
    // Compares the whole entry and not just the hash, so the panel stays through ordinary renders
    // but is rebuilt when the selected asset's data has changed.
    if (panel_ && selected && panel_->entry() == *selected) return;
    // Its own close button may be what got here: the old panel goes later.
    if (panel_) {
        // deleteLater waits for the event loop, so the panel is hidden at once. Clearing the
        // pointer keeps later calls from using a panel about to be deleted.
        panel_->hide();
        panel_->deleteLater();
        panel_ = nullptr;
    }
    if (!selected) return;
    QPointer<AssetExplorerViewModel> m(&model);
    // Closing only clears the model's selection; the panel itself is removed when showPanel next
    // runs and finds nothing selected.
    panel_ = new AssetDetailsPanel(*selected, [m] {
        if (m) m->select(std::nullopt);
    });
    row_->addPanel(panel_);
}
