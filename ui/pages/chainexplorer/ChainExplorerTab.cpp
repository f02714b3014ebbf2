#include "ui/pages/chainexplorer/ChainExplorerTab.h"

#include "core/formats/ExplorerLinks.h"
#include "core/interfaces/BitcoinNetworkInfo.h"
#include "core/utils/Async.h"
#include "core/utils/Instance.h"
#include "core/utils/ServiceLocator.h"
#include "ui/pages/chainexplorer/ChainBody.h"
#include "ui/pages/chainexplorer/ExplorerBroadcast.h"
#include "ui/pages/chainexplorer/ExplorerDetail.h"
#include "ui/pages/chainexplorer/ExplorerFormat.h"
#include "ui/pages/chainexplorer/ExplorerPanels.h"
#include "ui/pages/chainexplorer/WithdrawalsTab.h"
#include "ui/theme/VeskSvgAsset.h"
#include "ui/widgets/containers/VeskSegments.h"
#include "ui/widgets/core/VeskScrollArea.h"
#include "ui/widgets/core/VeskSvgView.h"
#include "ui/widgets/inputs/VeskTextField.h"

#include <QBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpression>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTimer>

namespace {

BitcoinNetwork configuredNetwork() {
    // The parent-chain links follow the configured network; signet until one is known.
    if (const auto info = locator().maybeGet<BitcoinNetworkInfo>()) return info->network();
    return orchestrator::v1::BITCOIN_NETWORK_SIGNET;
}

} // namespace

ChainExplorerTab::ChainExplorerTab(QWidget *parent) : TabPage(QStringLiteral("chainExplorerTab"), parent) {
    bind(&ChainExplorerTab::build, &ChainExplorerTab::refreshFrom);
    applyLayout(true);
}

WithdrawalsTab *ChainExplorerTab::withdrawalsTab() const { return withdrawals_; }

void ChainExplorerTab::openParentBlock(const QString &hash) {
    detach(openUrl(mempoolBlockUrl(hash, configuredNetwork())), QStringLiteral("open parent-chain block"));
}

void ChainExplorerTab::openParentTx(const QString &txid) {
    detach(openUrl(mempoolTxUrl(txid, configuredNetwork())), QStringLiteral("open parent-chain transaction"));
}

QWidget *ChainExplorerTab::build(ExplorerModel &model) {
    model_ = &model;
    root_ = new QWidget;
    auto *rootLayout = new QVBoxLayout(root_);
    rootLayout->setContentsMargins(0, 0, 0, 0);

    header_ = new QWidget;
    header_->setObjectName(QStringLiteral("explorerHeader"));
    auto *hl = new QHBoxLayout(header_);
    hl->setContentsMargins(0, 0, 0, 0);
    hl->setSpacing(12);
    segments_ = new VeskSegments({QStringLiteral("Chain"), QStringLiteral("Withdrawals")}, 0,
                                 [this](int index) { selectSegment(index); });
    segments_->setObjectName(QStringLiteral("explorerSegments"));
    segments_->setKind(VeskSegments::Kind::sections);
    segments_->setAccessibleName(QStringLiteral("Explorer view"));
    hl->addWidget(segments_);
    VeskTextFieldOptions so;
    so.hintText = QStringLiteral("Search a block height, a block hash, a transaction or an address");
    so.prefix = new VeskSvgView(VeskSvgAsset::search, std::nullopt, true, QSizeF(20, 20));
    so.onSubmitted = [this](const QString &text) { submit(text); };
    search_ = new VeskTextField(so);
    search_->setObjectName(QStringLiteral("explorerSearch"));
    search_->lineEdit()->setAccessibleName(QStringLiteral("Search"));
    hl->addWidget(search_, 1);
    const auto open = [this](ExplorerTargetPtr target) { this->open(std::move(target)); };
    broadcast_ = new ExplorerBroadcastButton(model, open);
    broadcast_->setObjectName(QStringLiteral("explorerBroadcastButton"));
    hl->addWidget(broadcast_);

    body_ = new QWidget;
    body_->setObjectName(QStringLiteral("explorerBody"));
    bodyLayout_ = new QVBoxLayout(body_);
    bodyLayout_->setContentsMargins(0, 0, 0, 0);
    ChainBody::Actions actions;
    actions.open = open;
    actions.openParentBlock = [this](const QString &h) { openParentBlock(h); };
    actions.openParentTx = [this](const QString &t) { openParentTx(t); };
    actions.parentExplorerName = [] { return ExplorerFormat::parentExplorerName(configuredNetwork()); };
    chain_ = new ChainBody(model, actions);
    bodyLayout_->addWidget(chain_);

    side_ = new QWidget;
    side_->setObjectName(QStringLiteral("explorerSide"));
    sideLayout_ = new QVBoxLayout(side_);
    sideLayout_->setContentsMargins(0, 0, 0, 0);
    ExplorerPanelContext context;
    context.model = &model;
    context.open = open;
    context.close = [this] { closeDetail(); };
    context.openParentBlock = actions.openParentBlock;
    context.openParentTx = actions.openParentTx;
    context.parentExplorerName = ExplorerFormat::parentExplorerName(configuredNetwork());
    detail_ = new ExplorerDetail(context);
    sideLayout_->addWidget(detail_);
    detail_->hide();

    wideBox_ = new QWidget;
    wideRow_ = new QHBoxLayout(wideBox_);
    wideRow_->setContentsMargins(0, 0, 0, 0);
    wideRow_->setSpacing(12);
    wideLeft_ = new QVBoxLayout;
    wideLeft_->setSpacing(12);
    wideRow_->addLayout(wideLeft_, 1);
    // A window too short for the wide layout's parts scrolls it as a whole.
    wideScroll_ = new VeskScrollArea;
    wideScroll_->setObjectName(QStringLiteral("explorerWideScroll"));
    wideScroll_->setWidgetResizable(true);
    wideScroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The bar's room is kept also when nothing scrolls, so that the side
    // column stands in one place whichever segment is shown.
    wideScroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    wideScroll_->setContent(wideBox_);
    rootLayout->addWidget(wideScroll_);
    // The side column goes into its row before anything shows it: on its own
    // it would be a window.
    applyLayout(true);
    return root_;
}

void ChainExplorerTab::applyLayout(bool force) {
    if (!root_) return;
    // Until its parent gives it a size the tab's width says nothing: most
    // windows take the wide layout, so it starts there.
    const bool wide = !testAttribute(Qt::WA_Resized) || width() >= kWideFrom;
    if (!force && laidOut_ && wide == wide_) return;
    wide_ = wide;
    laidOut_ = true;
    if (wide) {
        side_->setFixedWidth(kSideWidth);
        side_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
        wideLeft_->addWidget(header_);
        wideLeft_->addWidget(body_, 1);
        wideRow_->addWidget(side_);
        // Made for the first narrow layout; a shown widget is laid out at
        // once, so one that shows with the page is left to it.
        if (narrowScroll_) {
            narrowScroll_->hide();
            wideScroll_->show();
        }
    } else {
        if (!narrowScroll_) makeNarrow();
        side_->setMinimumWidth(0);
        side_->setMaximumWidth(QWIDGETSIZE_MAX);
        side_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        narrowColumn_->addWidget(header_);
        narrowColumn_->addWidget(side_);
        narrowColumn_->addWidget(body_);
        narrowColumn_->addStretch(1);
        wideScroll_->hide();
        narrowScroll_->show();
    }
    chain_->setWide(wide);
    if (withdrawals_) withdrawals_->setWide(wide);
    refreshSide();
}

void ChainExplorerTab::makeNarrow() {
    narrowScroll_ = new VeskScrollArea;
    narrowScroll_->setObjectName(QStringLiteral("explorerNarrowScroll"));
    narrowScroll_->setWidgetResizable(true);
    auto *narrow = new QWidget;
    narrowColumn_ = new QVBoxLayout(narrow);
    narrowColumn_->setContentsMargins(0, 0, 0, 0);
    narrowColumn_->setSpacing(12);
    narrowScroll_->setContent(narrow);
    root_->layout()->addWidget(narrowScroll_);
}

void ChainExplorerTab::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    applyLayout();
}

void ChainExplorerTab::setTickerMode(bool on) {
    ticker_ = on;
    model().setShown(on);
}

void ChainExplorerTab::refreshFrom(ExplorerModel &) { refresh(); }

void ChainExplorerTab::refresh() {
    if (!model_) return;
    std::optional<QString> selected;
    if (target_ &&
        (target_->kind == ExplorerTarget::Kind::transaction || target_->kind == ExplorerTarget::Kind::deposit))
        selected = target_->id;
    // The side column first: the body then shows its blocks at the width
    // they keep, rather than across the whole row and again beside the column.
    refreshSide();
    chain_->refresh(selected);
}

void ChainExplorerTab::refreshSide() {
    if (!side_ || !laidOut_) return;
    if (target_) {
        if (escrow_) escrow_->hide();
        detail_->show();
        detail_->setTarget(target_);
        side_->show();
        return;
    }
    detail_->hide();
    const auto &overview = model_->overview();
    if (!overview) {
        side_->setVisible(false);
        return;
    }
    // The escrow cards are small; rebuilt only when the overview changed.
    std::string bytes = overview->treasury().SerializeAsString() + '|' +
                        overview->pending_bundle().SerializeAsString() + (overview->has_treasury() ? "t" : "-");
    if (!escrow_ || bytes != escrowBytes_) {
        if (escrow_) escrow_->deleteLater();
        escrow_ = ExplorerEscrow::column(*overview);
        sideLayout_->addWidget(escrow_);
        escrowBytes_ = std::move(bytes);
    }
    escrow_->show();
    side_->show();
}

void ChainExplorerTab::open(ExplorerTargetPtr target) {
    target_ = std::move(target);
    refresh();
    revealOpenedPanel();
}

void ChainExplorerTab::revealOpenedPanel() {
    // A page scrolled down to the strip or the table would cut the panel's
    // title off at the top: the view goes up to the panel's top. Queued, so
    // that a side column shown just now has its place.
    QTimer::singleShot(0, this, [this] {
        if (!target_ || !side_ || !side_->isVisible()) return;
        for (QWidget *w = side_->parentWidget(); w && w != this; w = w->parentWidget()) {
            auto *area = qobject_cast<QScrollArea *>(w);
            if (!area || !area->widget() || !area->widget()->isAncestorOf(side_)) continue;
            const int top = side_->mapTo(area->widget(), QPoint()).y();
            QScrollBar *bar = area->verticalScrollBar();
            if (top < bar->value()) bar->setValue(top);
        }
    });
}

void ChainExplorerTab::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && target_) {
        closeDetail();
        return;
    }
    QWidget::keyPressEvent(event);
}

void ChainExplorerTab::closeDetail() {
    target_.reset();
    detail_->setTarget(nullptr);
    refresh();
}

void ChainExplorerTab::submit(const QString &text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) return;
    // 64 hex digits are a hash (a txid or a block hash), also when all are digits.
    static const QRegularExpression hash(QStringLiteral("^[0-9a-fA-F]{64}$"));
    if (hash.match(trimmed).hasMatch()) {
        open(ExplorerTarget::search(trimmed));
        return;
    }
    // Any other whole number is a height; one out of range is refused by the loader, never wrapped.
    static const QRegularExpression integer(QStringLiteral("^[+-]?[0-9]+$"));
    if (integer.match(trimmed).hasMatch()) {
        open(ExplorerTarget::blockAtTypedHeight(trimmed));
        return;
    }
    open(ExplorerTarget::search(trimmed));
}

void ChainExplorerTab::selectSegment(int index) {
    if (index == segment_) return;
    segment_ = index;
    segments_->setSelectedIndex(index);
    if (index == 1) {
        withdrawals_ = new WithdrawalsTab(wide_);
        bodyLayout_->addWidget(withdrawals_);
        chain_->hide();
    } else {
        if (withdrawals_) {
            withdrawals_->hide();
            withdrawals_->model().dispose();
            withdrawals_->deleteLater();
        }
        withdrawals_ = nullptr;
        chain_->show();
    }
}
