/*
 * Assembles a bar of status widgets with the connection monitor in it, and the daemon status
 * dialog that the monitor opens. Data flows from a BottomNavViewModel outwards: the monitor's
 * refresh() reads it to set icon, text and sync loaders, while the dialog makes a model of its own
 * and rebuilds its cards from that on each render. Facts about a daemon are first gathered in a
 * plain struct, then turned into a card, so the different daemons share one layout. Layout depends
 * on the window too, so resizing leads back into the same refresh().
 */
#include "ui/widgets/nav/BottomNav.h"

#include "core/classes/EnforcerRPC.h"
#include "core/classes/RPCConnection.h"
#include "core/classes/SidechainRPC.h"
#include "core/providers/BalanceProvider.h"
#include "core/providers/PriceProvider.h"
#include "core/rpcs/BitcoindConnection.h"
#include "core/config/Binary.h"
#include "core/config/BinaryPaths.h"
#include "core/config/CraveldState.h"
#include "core/config/KnownBinaries.h"
#include "core/providers/NodeModeProvider.h"
#include "core/providers/SyncProvider.h"
#include "core/providers/binaries/BinaryProvider.h"
#include "core/utils/Async.h"
#include "core/utils/BitcoinFormatting.h"
#include "core/utils/LogFailure.h"
#include "core/utils/ServiceLocator.h"
#include "ui/style/VeskStyleValues.h"
#include "ui/viewmodels/ViewModelBuilder.h"
#include "ui/widgets/buttons/VeskButton.h"
#include "ui/widgets/buttons/VeskTappable.h"
#include "ui/widgets/containers/VeskCard.h"
#include "ui/widgets/core/VeskScrollArea.h"
#include "ui/widgets/core/VeskSvgView.h"
#include "ui/widgets/core/VeskText.h"
#include "ui/widgets/dialogs/VeskDialogs.h"
#include "ui/widgets/loaders/ProgressBar.h"
#include "ui/widgets/nav/BalanceDisplay.h"
#include "ui/widgets/nav/BottomNavIndicators.h"

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>
#include <cmath>

using namespace orchestrator::v1;

namespace {

// Cuts off the fraction instead of rounding, so 99.9 reads "99" and a count is not shown before it
// is reached.
QString wholeNumber(double value) { return QString::number(qint64(std::trunc(value))); }

// The unspecified phase would get the general text as well, so callers test for it first and show
// block numbers instead.
QString phaseLabel(MainchainSyncPhase phase) {
    switch (phase) {
    case MAINCHAIN_SYNC_PHASE_HEADERS: return QStringLiteral("Fetching mainchain headers");
    case MAINCHAIN_SYNC_PHASE_WRITING: return QStringLiteral("Writing mainchain headers");
    case MAINCHAIN_SYNC_PHASE_STATE: return QStringLiteral("Syncing mainchain state");
    default: return QStringLiteral("Syncing mainchain");
    }
}

// Reads "Loading blocks" as long as there is no sync info.
QString blockCountText(const std::optional<SyncInfo> &info) {
    const QString number = info ? formatWithThousandSpacers(qint64(std::trunc(info->blocks))) : QStringLiteral("Loading");
    return number + QStringLiteral(" blocks");
}

// Finds the provider's own entry by exact name. Null means that the provider is not registered or
// knows no such binary.
BinaryPtr binaryNamed(const QString &name) {
    const auto provider = locator().maybeGet<BinaryProvider>();
    if (!provider) return nullptr;
    for (const BinaryPtr &binary : provider->binaries())
        if (binary->name() == name) return binary;
    return nullptr;
}

// Turns a connection that throws for want of a binary into a null, which the card takes as a
// reason to leave out the buttons that need one.
BinaryPtr binaryOf(const RPCConnection &connection) {
    try {
        return connection.binary();
    } catch (const std::exception &) {
        return nullptr;
    }
}

// A daemon's card: its name, what it is doing, its sync phase, and its actions.
struct DaemonCardFacts {
    QString name;
    bool connected = false;
    bool initializing = false;
    std::optional<QString> error;
    std::optional<QString> startupError;
    std::optional<SyncInfo> syncInfo;
    std::optional<QString> infoMessage;
    // The error is expected in this setup: it moves to the info line, and the status neither
    // repeats it nor turns red.
    bool errorAsInfo = false;
    // May be null; Restart, Stop and Logs are then left out.
    BinaryPtr binary;
    bool canRestartAndStop = false;
    std::function<void()> openSettings;
    OpenLogsAction openLogs;
};

// The first match wins. A connected daemon with an error shows the error, unless errorAsInfo is
// set, when it shows "Connected" with the error on the line below. A startup error counts only
// while there is no connection.
QString statusOf(const DaemonCardFacts &facts) {
    if (facts.error && !facts.errorAsInfo) return *facts.error;
    if (facts.connected) return QStringLiteral("Connected");
    if (facts.startupError) return *facts.startupError;
    if (facts.initializing) return QStringLiteral("Initializing…");
    return QStringLiteral("Not connected");
}

// Builds the card top down: status, info line, sync line, buttons, with the parts that have no
// data left out. The facts live only while the card is built, so whatever a button needs later is
// copied into its function. The card comes back without a parent, for the caller's layout to take
// over.
QWidget *daemonCard(const DaemonCardFacts &facts) {
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    const bool failing = facts.error && !facts.errorAsInfo;
    VeskTextOptions statusColor;
    if (failing) statusColor.color = QColor::fromRgba(BottomNavViewModel::kRed);
    else if (facts.connected) statusColor.color = QColor::fromRgba(BottomNavViewModel::kGreen);
    auto *status = VeskText::primary12(statusOf(facts), statusColor);
    status->setObjectName(QStringLiteral("daemonCardStatus"));
    column->addWidget(status);
    // An error shown as info takes the place of the info message; the two are not shown together.
    std::optional<QString> info = facts.errorAsInfo && facts.error ? facts.error : facts.infoMessage;
    if (info) {
        auto *infoText = VeskText::secondary12(*info);
        infoText->setObjectName(QStringLiteral("daemonCardInfo"));
        column->addWidget(infoText);
    }
    if (facts.syncInfo) {
        const SyncInfo &s = *facts.syncInfo;
        // A known phase replaces the numbers. Otherwise 10.7 blocks of 200 headers reads "Blocks
        // 10 / 200".
        const QString line = s.mainchainSyncPhase != MAINCHAIN_SYNC_PHASE_UNSPECIFIED
                                 ? phaseLabel(s.mainchainSyncPhase)
                                 : QStringLiteral("Blocks ") + wholeNumber(s.blocks) + QStringLiteral(" / ") +
                                       wholeNumber(s.headers);
        column->addWidget(VeskText::secondary12(line));
    }
    auto *actions = new QHBoxLayout;
    actions->setSpacing(8);
    VeskButtonOptions small;
    small.variant = ButtonVariant::outline;
    small.small = true;
    const BinaryPtr binary = facts.binary;
    if (facts.canRestartAndStop && binary) {
        // The provider is looked up at the click, not when the card is built.
        actions->addWidget(new VeskButton(QStringLiteral("Restart"), [binary]() -> QCoro::Task<void> {
            co_await locator().get<BinaryProvider>()->restart(binary);
        }, small));
        actions->addWidget(new VeskButton(QStringLiteral("Stop"), [binary]() -> QCoro::Task<void> {
            co_await locator().get<BinaryProvider>()->stop(binary);
        }, small));
    }
    if (facts.openLogs && binary) {
        const auto openLogs = facts.openLogs;
        const QString name = facts.name;
        // The path of the log is likewise worked out at the click.
        actions->addWidget(new VeskButton(QStringLiteral("Logs"), VeskButton::sync([openLogs, binary, name] {
            openLogs(name, logPath(*binary), binary->type());
        }), small));
    }
    if (facts.openSettings)
        actions->addWidget(new VeskButton(QStringLiteral("Settings"), VeskButton::sync(facts.openSettings), small));
    actions->addStretch(1);
    column->addLayout(actions);
    VeskCardOptions options;
    options.title = facts.name;
    auto *card = new VeskCard(body, options);
    card->setObjectName(QStringLiteral("daemonCard"));
    return card;
}

// Fills in what every RPC connection can tell; sync info, binary and actions differ by daemon and
// are added by the caller.
DaemonCardFacts specOf(const QString &name, const RPCConnection &connection) {
    DaemonCardFacts facts;
    facts.name = name;
    facts.connected = connection.connected();
    facts.initializing = connection.initializingBinary();
    facts.error = connection.connectionError();
    facts.startupError = connection.startupError();
    return facts;
}

// The dialog's column of cards, rebuilt from the model.
void fillDaemonCards(QVBoxLayout *column, BottomNavViewModel &vm, const BottomNav::Actions &actions) {
    // takeAt() hands the layout item over, so it is deleted here. Its widget goes by
    // deleteLater(), because a rebuild can come while one of the card's own buttons is still
    // handling its click. The stretch at the end has no widget.
    while (QLayoutItem *item = column->takeAt(0)) {
        if (QWidget *w = item->widget()) w->deleteLater();
        delete item;
    }
    const bool local = NodeModeProvider::runsLocalBackends();
    const auto bitcoind = vm.bitcoinCore();
    const auto mainchain = vm.mainchainSyncInfo();
    // A daemon run elsewhere gets a card only while it is connected or starting. In either mode
    // the card goes away once the daemon is connected and all its syncs are complete, so the
    // dialog keeps to what still needs attention.
    const bool bitcoinShows = (local || bitcoind->connected() || bitcoind->initializingBinary()) &&
                              !(bitcoind->connected() && mainchain && mainchain->allSyncsComplete());
    if (bitcoinShows) {
        DaemonCardFacts facts = specOf(QStringLiteral("Bitcoin Core"), *bitcoind);
        facts.syncInfo = mainchain;
        facts.binary = binaryOf(*bitcoind);
        facts.canRestartAndStop = true;
        facts.openSettings = actions.openBitcoinConf;
        facts.openLogs = actions.openLogs;
        column->addWidget(daemonCard(facts));
    }
    const auto enforcer = vm.enforcer();
    const auto enforcerSync = vm.enforcerSyncInfo();
    // The same rule as for Bitcoin Core, with the model's need for the enforcer in place of the
    // local mode.
    const bool enforcerShows = (vm.needsEnforcer() || enforcer->connected() || enforcer->initializingBinary()) &&
                               !(enforcer->connected() && enforcerSync && enforcerSync->allSyncsComplete());
    if (enforcerShows) {
        DaemonCardFacts facts = specOf(QStringLiteral("Enforcer"), *enforcer);
        facts.syncInfo = enforcerSync;
        facts.infoMessage = vm.enforcerWaitingMessage();
        // When the backends are not run locally, an enforcer error is only information, and there
        // is nothing here to restart or stop.
        facts.errorAsInfo = !local;
        facts.binary = binaryOf(*enforcer);
        facts.canRestartAndStop = local;
        facts.openSettings = actions.openEnforcerConf;
        facts.openLogs = actions.openLogs;
        column->addWidget(daemonCard(facts));
    }
    // A connection without an RPC object gets no card. With one, the card stays even when
    // everything is synced.
    if (const auto own = vm.connection().rpc) {
        DaemonCardFacts facts = specOf(vm.connection().name, *own);
        // While the node waits for headers its own block numbers are left out, and the reason
        // stands in their place.
        if (vm.ownNodeWaitsForBitcoinCore()) {
            facts.infoMessage = QStringLiteral("Waiting for Bitcoin Core header sync");
        } else {
            facts.syncInfo = vm.additionalSyncInfo();
        }
        const BinaryPtr ownBinary = binaryOf(*own);
        // Looked up again by name, so that Restart and Stop act on the provider's own entry. If it
        // has none, the card loses those buttons and Logs.
        facts.binary = ownBinary ? binaryNamed(ownBinary->name()) : nullptr;
        facts.canRestartAndStop = true;
        facts.openSettings = actions.openSidechainConf;
        facts.openLogs = actions.openLogs;
        column->addWidget(daemonCard(facts));
    }
    if (const auto craveld = vm.craveld()) {
        // Filled by hand instead of through specOf(). canRestartAndStop keeps its default of
        // false, so the card offers Logs at most.
        DaemonCardFacts facts;
        facts.name = QStringLiteral("Orchestrator");
        facts.connected = craveld->connected();
        facts.error = craveld->connectionError();
        try {
            // If this throws, the binary stays null and the card is shown without Logs.
            facts.binary = craveld->binary();
        } catch (const std::exception &) {
        }
        facts.openLogs = actions.openLogs;
        column->addWidget(daemonCard(facts));
    }
    // Keeps the cards at the top when there are few; the next fill takes it out with the rest.
    column->addStretch(1);
}

} // namespace

// The bar and the phase text share one row with equal stretch; set() shows one of them and hides
// the other, which then gets the full width.
ChainLoader::ChainLoader(QString name, QWidget *parent) : QWidget(parent), name_(std::move(name)) {
    setObjectName(QStringLiteral("chainLoader"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    ProgressBar::Options options;
    options.percentInside = true;
    bar_ = new ProgressBar(0, 0, options);
    row->addWidget(bar_, 1);
    phase_ = VeskText::secondary12(QString());
    row->addWidget(phase_, 1);
}

// During a named phase the text replaces the bar, and the tooltip is emptied so that it does not
// keep heights from before.
void ChainLoader::set(const SyncInfo &info) {
    const bool phase = info.mainchainSyncPhase != MAINCHAIN_SYNC_PHASE_UNSPECIFIED;
    bar_->setVisible(!phase);
    phase_->setVisible(phase);
    if (phase) {
        phase_->setText(phaseLabel(info.mainchainSyncPhase));
        setToolTip(QString());
        return;
    }
    // bar_ is the ProgressBar made in the constructor, so the cast holds.
    static_cast<ProgressBar *>(bar_)->setProgress(info.blocks, info.headers);
    setToolTip(name_ + QStringLiteral("\nCurrent height ") + wholeNumber(info.blocks) + QStringLiteral("\nHeader height ") +
               wholeNumber(info.headers));
}

// Creates all loaders, dots and the block count once; refresh() afterwards only shows, hides and
// updates them.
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
    // The loaders share the spare width between them, while the dots get a stretch of 0 and keep
    // their own size.
    for (QWidget *w : {static_cast<QWidget *>(mainchain_), mainchainDot_, static_cast<QWidget *>(enforcer_), enforcerDot_,
                       static_cast<QWidget *>(additional_), blocksDot_})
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
    // Whether the bars are compact can change with a resize, so the limit set in refresh() is set
    // again here.
    setMaximumWidth(VeskStyleValues::compactBars(this) ? 180 : 300);
}

// Brings the row in line with the model. Each dot is shown and hidden together with the loader
// before it, so no separator is left standing alone.
void ChainLoaders::refresh() {
    setMaximumWidth(VeskStyleValues::compactBars(this) ? 180 : 300);
    const bool m = model_.mainchainLoaderShows(), e = model_.enforcerLoaderShows(), a = model_.additionalLoaderShows();
    mainchain_->setVisible(m);
    mainchainDot_->setVisible(m);
    // Here and below, the dereference relies on the model saying that a loader shows only when it
    // has sync info for that chain.
    if (m) mainchain_->set(*model_.mainchainSyncInfo());
    enforcer_->setVisible(e);
    enforcerDot_->setVisible(e);
    if (e) enforcer_->set(*model_.enforcerSyncInfo());
    additional_->setVisible(a);
    if (a) additional_->set(*model_.additionalSyncInfo());
    const auto additional = model_.additionalSyncInfo();
    // The block count appears only once the additional chain is synced, with a dot in front of it.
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
    // Called with no widget the first time, when it creates the parts and keeps pointers to them
    // for refresh(). Later calls get the same widget back and only update it.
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
            areaRow->addWidget(status_, 1);
            area_ = new VeskTappable(area, openDialog);
            area_->setObjectName(QStringLiteral("connectionMonitorArea"));
            area_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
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
    // refresh() does nothing until both builder_ and the icon exist. A render from within the
    // builder's constructor comes before builder_ is set, so the first real update is made here.
    refresh();
}

BottomNavViewModel &BottomNavMonitor::model() const {
    // The builder is kept under a more general type, and this cast names the one type the
    // constructor creates. It must not be called before builder_ is set.
    return static_cast<ViewModelBuilder<BottomNavViewModel> *>(builder_)->model();
}

bool BottomNavMonitor::glows() const {
    // Red while something is still starting is no alarm yet, so the glow waits until nothing is
    // initializing.
    return !model().initializingAny() && model().connectionColor() == QColor::fromRgba(BottomNavViewModel::kRed);
}

void BottomNavMonitor::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    // Most of refresh() does not depend on the width, so it runs only when the bar changes between
    // compact and normal.
    if (VeskStyleValues::compactBars(this) != compact_) refresh();
}

void BottomNavMonitor::refresh() {
    if (!builder_ || !icon_) return;
    BottomNavViewModel &vm = model();
    compact_ = VeskStyleValues::compactBars(this);
    const QString status = vm.connectionStatus();
    const bool allOk = status == BottomNavViewModel::kAllConnected;
    // The text is hidden when the bar is compact and all is connected, as the icon then says
    // enough, and also when it would only repeat the loaders next to it.
    const bool showText = (compact_ && allOk) ? false : !vm.statusRepeatsLoaders();
    const QColor color = vm.connectionColor();
    icon_->setColor(color);
    if (glows()) {
        // An effect already on the icon is used again, so repeated refreshes do not pile up new
        // ones.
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
        // Taking the effect off also deletes it, as the widget owns it.
        icon_->setGraphicsEffect(nullptr);
    }
    status_->setVisible(showText);
    if (status_->text() != status) status_->setText(status);
    VeskTextStyle style = VeskText::style(allOk ? VeskText::Kind::secondary12 : VeskText::Kind::primary12);
    style.maxLines = 1;
    style.ellipsis = true;
    status_->setTextStyle(style);
    status_->setMaximumWidth(compact_ ? 140 : 200);
    // With the text in full view the tooltip says what a click does. With the text hidden or the
    // bar compact, where it is cut at 140 px, the tooltip carries the status itself.
    area_->setToolTip(showText && !compact_ ? QStringLiteral("Open daemon status dialog") : status);
    // The accessible name is the status even when the text is hidden.
    area_->setAccessibleName(status);
    loaders_->refresh();
}

// Lays the widgets out from left to right, with one stretch after the balance that pushes
// everything else to the right end. The monitor and the mining status are handed the same function
// for opening the dialog.
BottomNav::BottomNav(ConnectionMonitor connection, Actions actions, QList<QWidget *> endWidgets, QWidget *parent)
    : VeskWidget(parent), connection_(std::move(connection)), actions_(std::move(actions)) {
    setObjectName(QStringLiteral("bottomNav"));
    setFixedHeight(kHeight);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(4, 1, 4, 0);
    row->setSpacing(4);
    row->addSpacing(4);
    balance_ = new BottomNavBalance;
    row->addWidget(balance_);
    row->addStretch(1);
    // The function is passed on to other widgets, so it holds the bar weakly and does nothing once
    // the bar is gone.
    QPointer<BottomNav> self(this);
    auto openDialog = [self] {
        if (!self) return;
        // The click does not wait for the dialog: the task runs on by itself, and a failure goes
        // to the log under this name.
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
    // Adding them to the layout makes them children of the bar, which then owns them.
    for (QWidget *w : endWidgets) row->addWidget(w);
    row->addSpacing(8);
    // Texts take their own height and sit in the middle of the bar like the icons.
    for (QWidget *w : findChildren<QWidget *>()) {
        // This must come after all widgets are in, as the search covers every descendant existing
        // now, the end widgets included. Only the vertical policy changes; the horizontal one
        // still shares out the width.
        QSizePolicy policy = w->sizePolicy();
        policy.setVerticalPolicy(QSizePolicy::Fixed);
        w->setSizePolicy(policy);
    }
}

// Tells whether the services are registered, not whether any of them is connected. A single one
// missing makes it false.
bool BottomNav::servicesReady() {
    return locator().isRegistered<BitcoindConnection>() && locator().isRegistered<EnforcerRPC>() &&
           locator().isRegistered<SidechainRPC>() && locator().isRegistered<SyncProvider>() &&
           locator().isRegistered<BalanceProvider>() && locator().isRegistered<PriceProvider>();
}

void BottomNav::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.fillRect(rect(), theme().colors().background);
    // The border runs along the top edge, where the bar meets the page; the layout's top margin of
    // 1 leaves room for it.
    p.fillRect(QRect(0, 0, width(), 1), theme().colors().border);
}

void BottomNav::resizeEvent(QResizeEvent *event) {
    VeskWidget::resizeEvent(event);
    // Paddings and widths follow the window's width.
    for (DividerDot *dot : findChildren<DividerDot *>()) dot->updateGeometry();
    // The monitor may keep its own width while the window's changes, and would then get no resize
    // event to react to.
    monitor_->refresh();
}

// A coroutine outlives the call that started it, so the connection and the actions are taken by
// value and kept in its frame.
QCoro::Task<void> BottomNav::displayConnectionStatusDialog(QWidget *context, ConnectionMonitor connection,
                                                           Actions actions) {
    // Makes the dialog's content when called. Everything inside captures copies, so the cards do
    // not depend on the bar that opened the dialog.
    auto child = [connection, actions]() -> QWidget * {
        auto render = [actions](BottomNavViewModel &vm, QWidget *current) -> QWidget * {
            if (!current) {
                current = new QWidget;
                current->setObjectName(QStringLiteral("daemonStatusCards"));
                auto *column = new QVBoxLayout(current);
                column->setContentsMargins(0, 0, 0, 0);
                column->setSpacing(12);
            }
            // On the first render the layout was created just above, and later ones get the same
            // widget back, so it is a QVBoxLayout each time.
            fillDaemonCards(static_cast<QVBoxLayout *>(current->layout()), vm, actions);
            return current;
        };
        // The dialog has a view model separate from the monitor's, built from the same connection.
        auto *builder = new ViewModelBuilder<BottomNavViewModel>(
            [connection, actions] { return new BottomNavViewModel(connection, actions.openLogs); }, render);
        auto *scroll = new VeskScrollArea;
        scroll->setContent(builder);
        scroll->setMinimumSize(520, 360);
        return scroll;
    };
    co_await VeskDialogs::widgetDialog(context, QStringLiteral("Daemon Status"), child);
}
