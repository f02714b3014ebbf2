#include "ui/pages/bmm/BmmPage.h"

#include "core/utils/Async.h"
#include "ui/pages/bmm/BmmBidsTableModel.h"
#include "ui/pages/bmm/BmmControls.h"
#include "ui/pages/bmm/BmmCurrentSlot.h"
#include "ui/pages/bmm/BmmDialogs.h"
#include "ui/pages/bmm/HistoricBidsTableModel.h"
#include "ui/widgets/buttons/VeskRowMenuButton.h"
#include "ui/widgets/containers/VeskCard.h"
#include "ui/widgets/containers/VeskMenuItem.h"
#include "ui/widgets/containers/VeskTable.h"
#include "ui/widgets/core/VeskScrollArea.h"
#include "ui/widgets/core/VeskText.h"

#include <QBoxLayout>
#include <QPointer>
#include <QResizeEvent>
#include <algorithm>

namespace {

VeskCard *card(QWidget *child, const QString &title = QString(), const QString &subtitle = QString(),
               QWidget *action = nullptr) {
    VeskCardOptions o;
    o.title = title;
    o.subtitle = subtitle;
    o.headerAction = action;
    return new VeskCard(child, o);
}

} // namespace

BmmPage::BmmPage(QWidget *parent) : TabPage(QStringLiteral("bmmPage"), parent) {
    bind(&BmmPage::build, &BmmPage::refresh);
}

int BmmPage::tableHeightFor(int rows) { return rows == 0 ? 100 : rows * VeskTable::kRowHeight + 42; }

QWidget *BmmPage::buildHead(BMMViewModel &vm) {
    headBox_ = new QWidget;
    headBox_->installEventFilter(this);
    headLayout_ = new QBoxLayout(QBoxLayout::TopToBottom, headBox_);
    headLayout_->setContentsMargins(0, 0, 0, 0);
    headLayout_->setSpacing(12);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    VeskTextOptions bold;
    bold.bold = true;
    title_ = VeskText::primary15(QStringLiteral("BMM"), bold);
    texts->addWidget(title_);
    subtitle_ = VeskText::secondary13(QString());
    texts->addWidget(subtitle_);
    error_ = VeskText::primary12(QString());
    VeskTextStyle s = error_->textStyle();
    s.role = &VeskColor::error;
    error_->setTextStyle(s);
    error_->setObjectName(QStringLiteral("bmmError"));
    error_->hide();
    texts->addWidget(error_);
    // The stream's break, in the look's orange for text (it reads on the
    // card in every look): the figures stay, marked as maybe old.
    VeskTextOptions warning;
    warning.ellipsis = false;
    streamNotice_ = VeskText::primary12(QString(), warning);
    VeskTextStyle noticeStyle = streamNotice_->textStyle();
    noticeStyle.role = &VeskColor::orangeText;
    streamNotice_->setTextStyle(noticeStyle);
    streamNotice_->setObjectName(QStringLiteral("bmmStreamNotice"));
    streamNotice_->hide();
    texts->addWidget(streamNotice_);
    texts->addStretch(1);
    headLayout_->addLayout(texts, 1);
    controls_ = new BmmControls(vm);
    headLayout_->addWidget(controls_, 0, Qt::AlignRight | Qt::AlignBottom);
    return headBox_;
}

QWidget *BmmPage::build(BMMViewModel &vm) {
    scroll_ = new VeskScrollArea;
    scroll_->setObjectName(QStringLiteral("bmm-page-scroll"));
    scroll_->setWidgetResizable(true);
    column_ = new QWidget;
    auto *col = new QVBoxLayout(column_);
    col->setContentsMargins(12, 12, 12, 12);
    col->setSpacing(12);

    col->addWidget(card(buildHead(vm)));
    slot_ = new BmmCurrentSlot;
    col->addWidget(card(slot_));

    nextRows_ = new BmmBidsTableModel(BmmBidsTableModel::Kind::nextBlock, this);
    nextRows_->setOnOpenTx([this](const QString &txid) { model().openLink(model().txUrl(txid)); });
    VeskTableOptions t;
    t.emptyMessage = QStringLiteral("No bids yet");
    t.fitToView = true;
    nextBids_ = new VeskTable(nextRows_, t);
    nextBids_->setObjectName(QStringLiteral("bmmNextBids"));
    nextBids_->setAccessibleName(QStringLiteral("Bids on next block"));
    nextCard_ =
        card(nextBids_, QStringLiteral("Bids on next block"),
             QStringLiteral("Every bid for slot %1 in the mainchain mempool, highest first. Updates as bids arrive.")
                 .arg(vm.slot()));
    col->addWidget(nextCard_, 1);

    historicRows_ = new HistoricBidsTableModel(this);
    HistoricBidsTableModel::Actions actions;
    actions.showAllBids = [this](const QString &id) { detach(showAllBids(id), QStringLiteral("all bids")); };
    actions.openLink = [this](const QString &url) { model().openLink(url); };
    actions.txUrl = [this](const QString &txid) { return model().txUrl(txid); };
    actions.blockUrl = [this](const QString &hash) { return model().blockUrl(hash); };
    historicRows_->setActions(actions);
    historic_ = new VeskTable(historicRows_, t);
    historic_->setObjectName(QStringLiteral("bmmHistoricBids"));
    historic_->setAccessibleName(QStringLiteral("Historic bids"));
    historic_->setOnDoubleTap([this](const QString &id) { detach(showAllBids(id), QStringLiteral("all bids")); });
    historyMenu_ = new VeskRowMenuButton(
        [this]() -> QList<VeskMenuEntity *> {
            auto *clear = VeskMenuItem::text(QStringLiteral("Clear history"), [this] {
                detach(model().clearHistory(), QStringLiteral("clear history"));
            });
            clear->setObjectName(QStringLiteral("bmmClearHistory"));
            return {clear};
        },
        true);
    historyMenu_->setObjectName(QStringLiteral("bmmHistoryMenu"));
    historyMenu_->setMenuName(QStringLiteral("More actions for historic bids"));
    historicCard_ =
        card(historic_, QStringLiteral("Historic bids"),
             QStringLiteral("What your bids came to. A bid only costs anything once a miner takes it."), historyMenu_);
    col->addWidget(historicCard_, 1);

    scroll_->setContent(column_);
    scroll_->viewport()->installEventFilter(this);
    return scroll_;
}

void BmmPage::refresh(const BMMViewModel &vm) {
    subtitle_->setText(QStringLiteral("Bid on the parent chain to mine a ") + vm.chainName() +
                       QStringLiteral(" block"));
    const std::optional<QString> error = vm.bmmError();
    error_->setText(error.value_or(QString()));
    error_->setVisible(error.has_value());
    const std::optional<QString> notice = vm.streamNotice();
    streamNotice_->setText(notice.value_or(QString()));
    streamNotice_->setVisible(notice.has_value());
    controls_->refresh(vm);
    slot_->refresh(vm);

    std::vector<BmmBidsTableModel::Row> next;
    for (const auto &bid : vm.currentBids()) next.push_back({bid, vm.bidStatus(bid)});
    nextRows_->setRows(std::move(next));
    historicRows_->setRows(vm.historicRows());
    historyMenu_->setVisible(!historicRows_->rows().empty());
    applyLayout();
}

void BmmPage::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    applyLayout();
}

bool BmmPage::eventFilter(QObject *watched, QEvent *event) {
    // The head is chosen again when the view's width changes (the scroll bar
    // comes or goes), when the head is resized, and when its texts or the
    // controls' row change their size (another text size or font).
    const bool view = scroll_ && watched == scroll_->viewport();
    if ((watched == headBox_ || view) && event->type() == QEvent::Resize) applyLayout();
    if (watched == headBox_ && event->type() == QEvent::LayoutRequest) applyLayout();
    return QWidget::eventFilter(watched, event);
}

void BmmPage::applyLayout() {
    if (!scroll_) return;
    tall_ = height() >= kTallLayoutHeight;
    const auto fit = [this](VeskTable *table, int rows) {
        if (tall_) {
            table->setMinimumHeight(tableHeightFor(0));
            table->setMaximumHeight(QWIDGETSIZE_MAX);
        } else {
            table->setFixedHeight(tableHeightFor(rows));
        }
    };
    fit(nextBids_, nextRows_->rowCount());
    fit(historic_, historicRows_->rowCount());
    // From 1000 px the texts stand left of the controls, but only while the
    // width the controls' row leaves holds the title and the subtitle each on
    // one line: at a large text size the row takes most of the head, and the
    // subtitle would go a word a line in what is left. Beside the controls the
    // texts keep that width; the notes under the row wrap in the rest.
    // The room is what the scroll view shows less the head's margins, not the
    // head's own width: side by side the head is at least as wide as its texts
    // and the row, and would go on passing its own test once that made the
    // page wider than the view (a text size changed after the choice, or the
    // scroll bar came and took its width).
    const int room = scroll_->viewport()->width() - (column_->width() - headBox_->width());
    const int beside = room - controls_->rowWidth() - kWideHeadSpacing;
    const int texts = std::max(title_->sizeHint().width(), subtitle_->sizeHint().width());
    const bool wide = room >= kWideHeadWidth && beside >= texts;
    const int least = wide ? texts : 0;
    if (subtitle_->minimumWidth() != least) subtitle_->setMinimumWidth(least);
    const QBoxLayout::Direction direction = wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
    if (headLayout_->direction() != direction) {
        headLayout_->setDirection(direction);
        headLayout_->setSpacing(wide ? kWideHeadSpacing : 12);
    }
}

QCoro::Task<void> BmmPage::showAllBids(QString roundId) {
    QPointer<BmmPage> self(this);
    bmm::v1::Round round;
    try {
        auto fetch = model().roundBids(roundId);
        round = co_await std::move(fetch);
    } catch (...) {
        // No dialog for a round the daemon could not give.
        co_return;
    }
    if (!self) co_return;
    const bool light = self->model().isLight();
    auto dialog = bmm_dialogs::allBids(self, round, light, [self](const QString &id) {
        if (self) self->model().openTx(id);
    });
    co_await std::move(dialog);
}
