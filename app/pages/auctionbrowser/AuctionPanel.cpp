/*
 * Builds the side panel of one auction once and then rewrites its values in place. The widgets are
 * made before the panel itself, because the base class wants its body at construction; a shared
 * Parts keeps pointers to those that change. The public constructor ends with a refresh, so the
 * panel holds values from the start, and later refreshes go through the same path. Status, price
 * and progress come from the model, while the panel remembers just the id and the last status
 * shown.
 */
#include "app/pages/auctionbrowser/AuctionPanel.h"

#include "app/pages/assetparts/AuctionStatusLabel.h"
#include "app/pages/assetparts/PanelKeyValue.h"
#include "app/pages/auctionbrowser/AuctionBrowserViewModel.h"
#include "ui/theme/VeskColor.h"
#include "ui/widgets/buttons/VeskButton.h"
#include "ui/widgets/components/VeskStatusPill.h"
#include "ui/widgets/containers/VeskDetailGroup.h"
#include "ui/widgets/containers/VeskDetailLine.h"
#include "ui/widgets/core/VeskText.h"
#include "ui/widgets/core/VeskTextStyle.h"
#include "ui/widgets/core/VeskTextView.h"
#include "ui/widgets/loaders/ProgressBar.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

// Plain pointers into the widget tree: Parts deletes nothing itself. `pill` stays null until the
// first refresh, which is how refresh knows that it has none to replace.
struct AuctionPanel::Parts {
    QWidget *body = nullptr;
    PanelKeyValue *current = nullptr;
    QHBoxLayout *pillRow = nullptr;
    VeskStatusPill *pill = nullptr;
    VeskTextView *duration = nullptr;
    ProgressBar *progress = nullptr;
    VeskButton *bid = nullptr;
    QList<VeskDetailLine *> lines;
};

namespace {

// The order is shared with `values` in refresh, which fills the lines by index, so a label added
// or moved here needs the same change there. The wording counts too: buildParts picks the lines
// whose value is kept whole by comparing these texts.
const QStringList kLineLabels = {QStringLiteral("Auction ID"),  QStringLiteral("Base Asset"),
                                 QStringLiteral("Quote Asset"), QStringLiteral("Amount"),
                                 QStringLiteral("Price Range"), QStringLiteral("Current"),
                                 QStringLiteral("Duration")};

// Runs before the panel exists, so it can take nothing from it. Values start out empty, and the
// bid callback is moved into the button.
std::shared_ptr<AuctionPanel::Parts> buildParts(std::function<void()> onBid) {
    auto parts = std::make_shared<AuctionPanel::Parts>();
    parts->body = new QWidget;
    auto *col = new QVBoxLayout(parts->body);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    parts->current = new PanelKeyValue(QString(), QStringLiteral("Current"));
    parts->current->setObjectName(QStringLiteral("auctionPanelCurrent"));
    col->addWidget(parts->current);
    col->addSpacing(12);
    parts->pillRow = new QHBoxLayout;
    parts->pillRow->setContentsMargins(0, 0, 0, 0);
    // The stretch goes in first and refresh inserts the pill at index 0, before it, which keeps
    // the pill at its own width on the left.
    parts->pillRow->addStretch(1);
    col->addLayout(parts->pillRow);
    col->addSpacing(12);
    auto *durationRow = new QHBoxLayout;
    durationRow->addWidget(VeskText::primary13(QStringLiteral("Duration")));
    durationRow->addStretch(1);
    parts->duration = VeskText::secondary13(QString());
    // The style is read back and written again so that just the colour role changes and the rest
    // of the secondary text style stays.
    VeskTextStyle muted = parts->duration->textStyle();
    muted.role = &VeskColor::textMuted;
    parts->duration->setTextStyle(muted);
    parts->duration->setObjectName(QStringLiteral("auctionPanelDuration"));
    durationRow->addWidget(parts->duration);
    col->addLayout(durationRow);
    col->addSpacing(8);
    ProgressBarOptions bar;
    bar.compact = true;
    bar.hideInnerText = true;
    parts->progress = new ProgressBar(0, 1, bar);
    parts->progress->setObjectName(QStringLiteral("auctionPanelProgress"));
    col->addWidget(parts->progress);
    col->addSpacing(16);
    parts->bid = new VeskButton(QStringLiteral("Bid"), VeskButton::sync(std::move(onBid)));
    parts->bid->setObjectName(QStringLiteral("auctionPanelBid"));
    col->addWidget(parts->bid);
    col->addSpacing(20);
    VeskTextOptions bold;
    bold.bold = true;
    col->addWidget(VeskText::primary13(QStringLiteral("Details"), bold));
    col->addSpacing(8);
    QList<QWidget *> lines;
    // Each line is kept twice: typed in `parts->lines`, so refresh can reach its value view, and
    // as a plain QWidget for the group, since a QList of a derived pointer type doesn't convert.
    for (const QString &label : kLineLabels) {
        auto *line = new VeskDetailLine(label, QString());
        // Amounts, prices and the duration read whole, below their label if need be.
        if (label != QLatin1String("Auction ID") && !label.endsWith(QLatin1String(" Asset"))) line->keepValueWhole();
        parts->lines << line;
        lines << line;
    }
    col->addWidget(new VeskDetailGroup(lines, VeskDetailFill::sunken));
    col->addStretch(1);
    return parts;
}

} // namespace

// Delegates so that buildParts has run by the time the base class is constructed. Closing clears
// the model's selection; the QPointer turns that into a no-op if the model is gone first.
AuctionPanel::AuctionPanel(const DutchAuctionEntry &auction, AuctionBrowserViewModel &model,
                           std::function<void()> onBid, VeskRowMenuButton::ItemsBuilder menu, QWidget *parent)
    : AuctionPanel(
          auction, buildParts(std::move(onBid)),
          [m = QPointer<AuctionBrowserViewModel>(&model)] {
              if (m) m->select(std::nullopt);
          },
          std::move(menu), parent) {
    refresh(auction, model);
}

// The base is initialised before the members, so `parts->body` is read before `parts` is moved
// into `parts_`. Swapping that dependency would read an empty pointer.
AuctionPanel::AuctionPanel(const DutchAuctionEntry &auction, std::shared_ptr<Parts> parts,
                           std::function<void()> onClose, VeskRowMenuButton::ItemsBuilder menu, QWidget *parent)
    : VeskSidePanel(AuctionBrowserViewModel::cut(auction.id, 16), parts->body, std::move(onClose), std::move(menu),
                    parent),
      id_(auction.id), parts_(std::move(parts)) {
    setObjectName(QStringLiteral("auction_panel_") + auction.id);
    showTitleAsId(auction.id);
}

PanelKeyValue *AuctionPanel::current() const { return parts_->current; }
VeskButton *AuctionPanel::bidButton() const { return parts_->bid; }
ProgressBar *AuctionPanel::progress() const { return parts_->progress; }

// Expects the auction this panel was made for: the title, object name and `id_` are set at
// construction and not touched here.
void AuctionPanel::refresh(const DutchAuctionEntry &auction, const AuctionBrowserViewModel &model) {
    const QString status = model.getAuctionStatus(auction);
    const bool upcoming = status == QLatin1String("Upcoming");
    // Before the start there is no current price to show, so a dash stands in; an ended auction
    // still shows the price the model gives.
    const QString current = upcoming ? QStringLiteral("\u2014")
                                     : AuctionBrowserViewModel::formatAuctionAmount(model.getCurrentPrice(auction));
    const QString duration = QString::number(auction.duration) + QStringLiteral(" blocks");
    // The final price comes first: one formatted as "999" with an initial price of "1.0k" reads
    // "999 - 1.0k".
    const QString range = AuctionBrowserViewModel::formatAuctionAmount(auction.finalPrice) + QStringLiteral(" - ") +
                          AuctionBrowserViewModel::formatAuctionAmount(auction.initialPrice);
    parts_->current->setValue(current);
    // The pill is made anew just when the status changes, or when there is none yet. The old one
    // is hidden at once because deleteLater leaves it in the row until the event loop runs, where
    // both would show.
    if (status != status_ || !parts_->pill) {
        status_ = status;
        if (parts_->pill) {
            parts_->pill->hide();
            parts_->pill->deleteLater();
        }
        parts_->pill = new VeskStatusPill(status, auctionStatusTone(status));
        parts_->pill->setObjectName(QStringLiteral("auctionPanelStatus"));
        parts_->pillRow->insertWidget(0, parts_->pill);
    }
    parts_->duration->setText(duration);
    // The model gives a share, so the goal is 1: half the duration gone is 0.5 of 1.
    parts_->progress->setProgress(model.progressOf(auction), 1);
    parts_->bid->setButtonDisabled(status != QLatin1String("Active"));
    // Same order and count as kLineLabels, seven each; a value more than there are lines would
    // index past the end of `lines`.
    const QStringList values = {AuctionBrowserViewModel::cut(auction.id, 16),
                                model.getAssetName(auction.baseAsset),
                                model.getAssetName(auction.quoteAsset),
                                AuctionBrowserViewModel::formatAuctionAmount(auction.baseAmount),
                                range,
                                current,
                                duration};
    for (int i = 0; i < values.size(); ++i) parts_->lines[i]->valueView()->setText(values[i]);
    // Where even its short form has no room, the id is cut once, in its middle.
    parts_->lines[0]->valueView()->showAsId(auction.id);
}
