#include "ui/frame/nav/BottomNav.h"

#include "core/config/Binary.h"
#include "core/config/KnownBinaries.h"
#include "core/formats/BitcoinFormatting.h"
#include "core/interfaces/EnforcerRPC.h"
#include "core/interfaces/RPCConnection.h"
#include "core/interfaces/SidechainRPC.h"
#include "core/paths/BinaryPaths.h"
#include "core/providers/binaries/BinaryProvider.h"
#include "core/providers/binaries/CraveldState.h"
#include "core/providers/chain/BalanceProvider.h"
#include "core/providers/chain/SyncProvider.h"
#include "core/providers/prices/PriceProvider.h"
#include "core/rpcs/clients/BitcoindConnection.h"
#include "core/utils/Async.h"
#include "core/utils/LogFailure.h"
#include "core/utils/ServiceLocator.h"
#include "ui/frame/daemon/DaemonConnectionCard.h"
#include "ui/frame/daemon/MainchainSyncStatus.h"
#include "ui/frame/nav/BalanceDisplay.h"
#include "ui/frame/nav/BottomNavIndicators.h"
#include "ui/frame/nav/DaemonStatusCards.h"
#include "ui/style/VeskStyleValues.h"
#include "ui/theme/VeskTheme.h"
#include "ui/viewmodels/ViewModelBuilder.h"
#include "ui/widgets/buttons/VeskButton.h"
#include "ui/widgets/buttons/VeskIconBoxButton.h"
#include "ui/widgets/buttons/VeskTappable.h"
#include "ui/widgets/core/VeskAccessible.h"
#include "ui/widgets/core/VeskElision.h"
#include "ui/widgets/core/VeskFocusRing.h"
#include "ui/widgets/core/VeskSvgView.h"
#include "ui/widgets/core/VeskText.h"
#include "ui/widgets/dialogs/VeskDialogs.h"
#include "ui/widgets/loaders/ProgressBar.h"

#include "ui/widgets/feedback/VeskTooltip.h"

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>
#include <cmath>

using namespace orchestrator::v1;

namespace {

QString wholeNumber(double value) { return QString::number(qint64(std::trunc(value))); }

QString blockCountText(const std::optional<SyncInfo> &info) {
    const QString number =
        info ? formatWithThousandSpacers(qint64(std::trunc(info->blocks))) : QStringLiteral("Loading");
    return number + QStringLiteral(" blocks");
}

} // namespace

ChainLoader::ChainLoader(QString name, QWidget *parent) : QWidget(parent), name_(std::move(name)) {
    setObjectName(QStringLiteral("chainLoader"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    ProgressBar::Options options;
    options.percentInside = true;
    bar_ = new ProgressBar(0, 0, options);
    bar_->setAccessibleName(name_ + QStringLiteral(" sync"));
    row->addWidget(bar_, 1);
    phase_ = new MainchainSyncStatus(SyncInfo{}, true);
    row->addWidget(phase_, 1);
}

void ChainLoader::set(const SyncInfo &info) {
    const bool phase = info.mainchainSyncPhase != MAINCHAIN_SYNC_PHASE_UNSPECIFIED;
    bar_->setVisible(!phase);
    phase_->setVisible(phase);
    if (phase) {
        phase_->setInfo(info);
        setToolTip(QString());
        return;
    }
    static_cast<ProgressBar *>(bar_)->setProgress(info.blocks, info.headers);
    setToolTip(name_ + QStringLiteral("\nCurrent height ") + wholeNumber(info.blocks) +
               QStringLiteral("\nHeader height ") + wholeNumber(info.headers));
}

ChainLoaders::ChainLoaders(BottomNavViewModel &model, QWidget *parent) : QWidget(parent), model_(model) {
    setObjectName(QStringLiteral("chainLoaders"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    const auto sync = model_.syncProvider();
    mainchain_ = new ChainLoader(BitcoinCore().name());
    mainchainDot_ = new DividerDot;
    enforcer_ = new ChainLoader(Enforcer().name());
    enforcerDot_ = new DividerDot;
    additional_ = new ChainLoader(sync->connection().name);
    blocksDot_ = new DividerDot;
    blocks_ = VeskText::secondary12(QString());
    blocks_->setObjectName(QStringLiteral("chainBlockCount"));
    for (QWidget *w : {static_cast<QWidget *>(mainchain_), mainchainDot_, static_cast<QWidget *>(enforcer_),
                       enforcerDot_, static_cast<QWidget *>(additional_), blocksDot_})
        row->addWidget(w, qobject_cast<ChainLoader *>(w) ? 1 : 0);
    row->addWidget(blocks_);
    refresh();
}

QList<ChainLoader *> ChainLoaders::visibleLoaders() const {
    QList<ChainLoader *> out;
    for (ChainLoader *loader : {mainchain_, enforcer_, additional_})
        if (!loader->isHidden()) out << loader;
    return out;
}

void ChainLoaders::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    fitWidth();
}

void ChainLoaders::fitWidth() {
    // The widths hold the percentages and the block count at 100 %; they grow
    // with the text, or the bars would cut their percentages short.
    const int most = VeskStyleValues::compactBars(this) ? 180 : 300;
    setMaximumWidth(int(std::lround(most * VeskTheme::holderFor(this).kitTextScale())));
}

void ChainLoaders::refresh() {
    fitWidth();
    const bool m = model_.mainchainLoaderShows(), e = model_.enforcerLoaderShows(), a = model_.additionalLoaderShows();
    mainchain_->setVisible(m);
    mainchainDot_->setVisible(m);
    if (m) mainchain_->set(*model_.mainchainSyncInfo());
    enforcer_->setVisible(e);
    enforcerDot_->setVisible(e);
    if (e) enforcer_->set(*model_.enforcerSyncInfo());
    additional_->setVisible(a);
    if (a) additional_->set(*model_.additionalSyncInfo());
    const auto additional = model_.additionalSyncInfo();
    const bool synced = additional && additional->isSynced();
    blocksDot_->setVisible(synced);
    blocks_->setVisible(synced);
    if (synced) blocks_->setText(blockCountText(additional));
}

BottomNavMonitor::BottomNavMonitor(ConnectionMonitor connection, OpenLogsAction openLogs,
                                   std::function<void()> openDialog, QWidget *parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("bottomNavMonitor"));
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto render = [this, openDialog](BottomNavViewModel &vm, QWidget *current) -> QWidget * {
        if (!current) {
            current = new QWidget;
            auto *row = new QHBoxLayout(current);
            row->setContentsMargins(0, 0, 0, 0);
            row->setSpacing(0);
            auto *area = new QWidget;
            auto *areaRow = new QHBoxLayout(area);
            areaRow->setContentsMargins(8, 0, 0, 0);
            areaRow->setSpacing(8);
            icon_ = new VeskSvgView(VeskSvgAsset::iconConnectionStatus, vm.connectionColor(), false, QSizeF(24, 20));
            icon_->setObjectName(QStringLiteral("connectionIcon"));
            areaRow->addWidget(icon_);
            VeskTextOptions oneLine;
            oneLine.maxLines = 1;
            oneLine.ellipsis = true;
            status_ = VeskText::primary12(QString(), oneLine);
            status_->setObjectName(QStringLiteral("connectionStatus"));
            status_->installEventFilter(this);
            // Cut to the bar's room, read whole in the area's tooltip.
            VeskElision::markOnPurpose(status_);
            areaRow->addWidget(status_, 1);
            area_ = new VeskTappable(area, openDialog);
            area_->setObjectName(QStringLiteral("connectionMonitorArea"));
            area_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
            // Its name is the whole status, cut or not; a screen reader hears
            // what it does, not the tooltip, which follows the room the bar
            // gives the status and changes back and forth as the bar is laid
            // out anew around a longer block count.
            VeskAccessible::setDescription(area_, QStringLiteral("Open daemon status dialog"));
            // The system's tooltip opens below the pointer, which at the
            // window's foot is below the window: the kit's bubble stays inside
            // it, above the bar, and long enough to read a cut status whole.
            area_->installEventFilter(this);
            VeskTooltipOptions tipOptions;
            tipOptions.displayTimeMs = 8000;
            areaTip_ = new VeskTooltip(area_, QString(), tipOptions);
            row->addWidget(area_, 1);
            row->addSpacing(8);
            loaders_ = new ChainLoaders(vm);
            row->addWidget(loaders_);
        }
        refresh();
        return current;
    };
    auto *builder = new ViewModelBuilder<BottomNavViewModel>(
        [connection, openLogs] { return new BottomNavViewModel(connection, openLogs); }, render);
    builder_ = builder;
    outer->addWidget(builder);
    refresh();
}

BottomNavViewModel &BottomNavMonitor::model() const {
    return static_cast<ViewModelBuilder<BottomNavViewModel> *>(builder_)->model();
}

bool BottomNavMonitor::glows() const {
    return !model().initializingAny() && model().connectionColor() == QColor::fromRgba(BottomNavViewModel::kRed);
}

bool BottomNavMonitor::eventFilter(QObject *watched, QEvent *event) {
    // Told by the kit's bubble instead.
    if (watched == area_ && event->type() == QEvent::ToolTip) return true;
    // Narrowed by the bar (its amounts keep their room), the status is cut.
    if (watched == status_ && event->type() == QEvent::Resize) updateTip();
    return QWidget::eventFilter(watched, event);
}

void BottomNavMonitor::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    if (VeskStyleValues::compactBars(this) != compact_) refresh();
}

void BottomNavMonitor::refresh() {
    if (!builder_ || !icon_) return;
    BottomNavViewModel &vm = model();
    compact_ = VeskStyleValues::compactBars(this);
    const QString status = vm.connectionStatus();
    const bool allOk = status == BottomNavViewModel::kAllConnected;
    const bool showText = (compact_ && allOk) ? false : !vm.statusRepeatsLoaders();
    const QColor color = vm.connectionColor();
    icon_->setColor(color);
    if (glows()) {
        auto *glow = qobject_cast<QGraphicsDropShadowEffect *>(icon_->graphicsEffect());
        if (!glow) {
            glow = new QGraphicsDropShadowEffect(icon_);
            icon_->setGraphicsEffect(glow);
        }
        QColor shadow = QColor::fromRgba(BottomNavViewModel::kRed);
        shadow.setAlphaF(0.5);
        glow->setColor(shadow);
        glow->setBlurRadius(10);
        glow->setOffset(0, 0);
    } else if (icon_->graphicsEffect()) {
        icon_->setGraphicsEffect(nullptr);
    }
    status_->setVisible(showText);
    if (status_->text() != status) status_->setText(status);
    VeskTextStyle style = VeskText::style(allOk ? VeskText::Kind::secondary12 : VeskText::Kind::primary12);
    style.maxLines = 1;
    style.ellipsis = true;
    status_->setTextStyle(style);
    // The widths hold the texts at 100 %; they grow with the text.
    const int maxWidth = int(std::lround((compact_ ? 140 : 200) * VeskTheme::holderFor(this).kitTextScale()));
    status_->setMaximumWidth(maxWidth);
    updateTip();
    VeskAccessible::setName(area_, status);
    loaders_->refresh();
}

void BottomNavMonitor::updateTip() {
    if (!status_ || !area_) return;
    // A text cut short (to its widest, or to the room the bar leaves it) is read whole in the tooltip.
    const bool showText = !status_->isHidden();
    const int room = std::min(status_->maximumWidth(), status_->width() > 0 ? status_->width() : QWIDGETSIZE_MAX);
    const bool cut = showText && status_->sizeHint().width() > room;
    const QString tip = showText && !compact_ && !cut ? QStringLiteral("Open daemon status dialog") : status_->text();
    if (area_->toolTip() == tip) return;
    area_->setToolTip(tip);
    areaTip_->setMessage(tip);
}

BottomNav::BottomNav(ConnectionMonitor connection, Actions actions, QList<QWidget *> endWidgets, QWidget *parent)
    : VeskWidget(parent), connection_(std::move(connection)), actions_(std::move(actions)) {
    setObjectName(QStringLiteral("bottomNav"));
    // 36 px, taller only when its texts grow past it with the text size.
    setMinimumHeight(kHeight);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto *row = new QHBoxLayout(this);
    // Room below for the focus ring round a control: with the window's edge
    // right under it, at a large text size the ring would be drawn inside the
    // control, across its text. Above, it may lie over the bar's top line.
    const int ring = int(std::ceil(2 * (VeskFocusRing::kGap + VeskFocusRing::kWidth / 2)));
    row->setContentsMargins(4, 1, 4, ring);
    row->setSpacing(4);
    row->addSpacing(4);
    balance_ = new BottomNavBalance;
    row->addWidget(balance_);
    row->addStretch(1);
    QPointer<BottomNav> self(this);
    auto openDialog = [self] {
        if (!self) return;
        detach(displayConnectionStatusDialog(self, self->connection_, self->actions_),
               logFailure(QStringLiteral("The daemon status dialog")));
    };
    mining_ = new MiningStatus(openDialog);
    row->addWidget(mining_);
    scan_ = new ElectrumScanStatus;
    row->addWidget(scan_);
    monitor_ = new BottomNavMonitor(connection_, actions_.openLogs, openDialog);
    monitor_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    row->addWidget(monitor_, 0);
    update_ = new UpdateIndicator;
    row->addWidget(update_);
    row->addWidget(new DividerDot);
    for (QWidget *w : endWidgets) row->addWidget(w);
    row->addSpacing(8);
    // Texts take their own height and sit in the middle of the bar like the icons.
    for (QWidget *w : findChildren<QWidget *>()) {
        QSizePolicy policy = w->sizePolicy();
        policy.setVerticalPolicy(QSizePolicy::Fixed);
        w->setSizePolicy(policy);
    }
}

bool BottomNav::servicesReady() {
    return locator().isRegistered<BitcoindConnection>() && locator().isRegistered<EnforcerRPC>() &&
           locator().isRegistered<SidechainRPC>() && locator().isRegistered<SyncProvider>() &&
           locator().isRegistered<BalanceProvider>() && locator().isRegistered<PriceProvider>();
}

void BottomNav::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.fillRect(rect(), theme().colors().background);
    p.fillRect(QRect(0, 0, width(), 1), theme().colors().border);
}

void BottomNav::resizeEvent(QResizeEvent *event) {
    VeskWidget::resizeEvent(event);
    // Paddings and widths follow the window's width.
    for (DividerDot *dot : findChildren<DividerDot *>()) dot->updateGeometry();
    monitor_->refresh();
}

void BottomNav::themeChanged() {
    VeskWidget::themeChanged();
    // The status text's room follows the text scale.
    if (monitor_) monitor_->refresh();
}

namespace {

QCoro::Task<void> openDaemonStatus(QPointer<QWidget> context, ConnectionMonitor connection, BottomNav::Actions actions,
                                   VeskDialogRouteOptions options, std::shared_ptr<RPCConnection> kept);

// Going back from an editor that a daemon's settings opened: Daemon Status
// comes back with those settings over it, and the focus goes once, to the
// settings' first control (their menu, which opened the editor), while the
// editor still shows; only then the editor leaves, so the page under it
// takes no focus on the way, and Daemon Status blurs that page instead.
void returnToSettings(QPointer<QWidget> context, const ConnectionMonitor &connection, const BottomNav::Actions &actions,
                      const std::shared_ptr<RPCConnection> &daemon, QPointer<QWidget> opener,
                      const std::function<void()> &leave) {
    if (!context) return leave();
    VeskDialogRouteOptions options = VeskDialogs::themedOptions();
    options.takeFocus = false;
    const qsizetype before = VeskDialogRoute::openIn(context).size();
    detach(openDaemonStatus(context, connection, actions, options, daemon),
           logFailure(QStringLiteral("The daemon status dialog")));
    QList<VeskDialogRoute *> open = VeskDialogRoute::openIn(context);
    QPointer<VeskDialogRoute> status = open.size() > before ? open.last() : nullptr;
    auto *cards = status ? status->findChild<DaemonStatusCards *>() : nullptr;
    DaemonConnectionCard *card = cards ? cards->cardOf(daemon) : nullptr;
    if (card) {
        VeskDialogRoute::setReturnFocusOf(cards, opener);
        card->openSettings();
        open = VeskDialogRoute::openIn(context);
        // Closed, the settings give the focus to the button that opens them.
        if (open.last() != status) VeskDialogRoute::setReturnFocusOf(open.last()->content(), card->settingsButton());
    } else if (status) {
        // Nothing to come back to over it.
        status->close();
    }
    leave();
    if (status) status->retakeBackdrop();
}

QCoro::Task<void> openDaemonStatus(QPointer<QWidget> context, ConnectionMonitor connection, BottomNav::Actions actions,
                                   VeskDialogRouteOptions options, std::shared_ptr<RPCConnection> kept) {
    if (!context) co_return;
    const auto settingsReturn = [context, connection, actions](const std::shared_ptr<RPCConnection> &daemon,
                                                               QWidget *opener, const std::function<void()> &leave) {
        returnToSettings(context, connection, actions, daemon, opener, leave);
    };
    auto child = [connection, actions, settingsReturn, kept]() -> QWidget * {
        auto render = [actions, settingsReturn, kept](BottomNavViewModel &vm, QWidget *current) -> QWidget * {
            auto *cards = static_cast<DaemonStatusCards *>(current);
            if (!cards) cards = new DaemonStatusCards(actions, settingsReturn, kept);
            cards->render(vm);
            return cards;
        };
        auto *builder = new ViewModelBuilder<BottomNavViewModel>(
            [connection, actions] { return new BottomNavViewModel(connection, actions.openLogs); }, render);
        // The dialog's panel scrolls the cards with its title: one scroll
        // bar. The least height keeps the dialog still as a card comes or goes.
        builder->setMinimumSize(520, 360);
        return builder;
    };
    co_await VeskDialogs::widgetDialog(context, QStringLiteral("Daemon Status"), child, std::nullopt, 740, QString(),
                                       options);
}

} // namespace

QCoro::Task<void> BottomNav::displayConnectionStatusDialog(QWidget *context, ConnectionMonitor connection,
                                                           Actions actions) {
    return openDaemonStatus(context, std::move(connection), std::move(actions), VeskDialogs::themedOptions(), nullptr);
}
