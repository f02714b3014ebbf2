/*
 * Shows one daemon and its controls, redrawn by refresh(), which reads a fresh snapshot from the
 * view model and takes the remaining inputs from options_. The model's changed signal, the two
 * setters and noteActionError lead there, and it ends in showProgress, which replaces the progress
 * content only when its key differs. Start, stop and update go through runNoting, so a failure is
 * kept in actionError_ and takes the place of the usual status line until it is cleared.
 */
#include "ui/frame/daemon/DaemonConnectionCard.h"

#include "core/utils/Async.h"
#include "ui/frame/daemon/BlockStatus.h"
#include "ui/frame/daemon/DaemonStatusBlock.h"
#include "ui/frame/daemon/DownloadStatusRow.h"
#include "ui/frame/daemon/MainchainSyncStatus.h"
#include "ui/frame/daemon/StartStopButton.h"
#include "ui/pages/chainsettings/ChainSettingsModal.h"
#include "ui/theme/VeskContrast.h"
#include "ui/theme/VeskTheme.h"
#include "ui/widgets/buttons/VeskIconBoxButton.h"
#include "ui/widgets/core/VeskAccessible.h"
#include "ui/widgets/core/VeskActionErrors.h"
#include "ui/widgets/core/VeskSvgView.h"
#include "ui/widgets/core/VeskText.h"
#include "ui/widgets/core/VeskTextView.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

using namespace orchestrator::v1;

namespace {
// A start, stop or update the daemon refuses changes nothing it reports (or
// leaves the daemon stopped by the update's first step): its reason would be
// seen nowhere but in the log, so the card keeps it until the next press or
// until the daemon comes up.
QCoro::Task<void> runNoting(QPointer<DaemonConnectionCard> card, VeskButton::Action action,
                            std::function<void(const std::optional<QString> &)> note) {
    // Cleared before the action starts, so an old reason does not stand beside a new attempt.
    note(std::nullopt);
    try {
        co_await action();
    } catch (...) {
        // The card may be destroyed while the action is awaited, hence the QPointer. The exception
        // is thrown on, so whoever awaits the task still learns of the failure.
        if (card) note(VeskActionErrors::describe(std::current_exception()));
        throw;
    }
}
} // namespace

DaemonConnectionCard::DaemonConnectionCard(Connection connection, Options options, QWidget *parent)
    : QWidget(parent), model_(new DaemonConnectionCardViewModel(std::move(connection), this)),
      options_(std::move(options)), title_(VeskText::primary15(QString(), {.bold = true})),
      icon_(new VeskSvgView(VeskSvgAsset::iconConnectionStatus, std::nullopt, false, QSizeF(24, 20))),
      update_(new VeskButton(QStringLiteral("Update"), {})), logsHolder_(new QWidget),
      logs_(new VeskButton(QStringLiteral("View logs"), VeskButton::sync([this] {
                               // Looked up at the press, not at creation: the descriptor may have
                               // gone from the list since the last refresh. A binary without a log
                               // rule passes an empty path.
                               const BinaryPtr b = model_->binary();
                               if (!b || !options_.onViewLogs) return;
                               options_.onViewLogs(b->binary(), model_->logFile().value_or(QString()),
                                                   model_->snapshot().binaryType);
                           }),
                           VeskButtonOptions{.variant = ButtonVariant::ghost})),
      progress_(new QWidget), status_(new DaemonStatusBlock) {
    setObjectName(QStringLiteral("daemonConnectionCard"));
    const auto noting = [this](VeskButton::Action action) -> VeskButton::Action {
        // A plain lambda that returns runNoting's task. Its captures are copied into runNoting's
        // by-value parameters, which live in the coroutine frame, so the task does not need this
        // closure to outlive the call.
        return [card = QPointer<DaemonConnectionCard>(this), action] {
            return runNoting(card, action, [card](const std::optional<QString> &error) {
                if (card) card->noteActionError(error);
            });
        };
    };
    // This lambda is itself a coroutine, so its captured pointer lives in the closure and not in
    // the coroutine frame. runNoting holds its own copy of the action until the await ends, which
    // keeps the capture alive.
    update_->setOnPressed(noting([model = QPointer<DaemonConnectionCardViewModel>(model_)]() -> QCoro::Task<void> {
        if (model) co_await model->update();
    }));
    title_->setObjectName(QStringLiteral("daemonCardTitle"));
    update_->setObjectName(QStringLiteral("daemonCardUpdate"));
    logs_->setObjectName(QStringLiteral("daemonCardLogs"));
    icon_->setObjectName(QStringLiteral("daemonCardIcon"));
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    auto *header = new QHBoxLayout;
    header->setSpacing(4);
    header->addWidget(title_);
    header->addWidget(icon_);
    header->addStretch(1);
    header->addWidget(update_);
    auto *holder = new QHBoxLayout(logsHolder_);
    holder->setContentsMargins(0, 0, 0, 0);
    holder->addWidget(logs_);
    header->addWidget(logsHolder_);
    // Needs both actions; with only one of them there is no button, and startStop_ stays null.
    if (options_.onStart && options_.onStop) {
        startStop_ = new StartStopButton({}, noting(options_.onStart), noting(options_.onStop));
        header->addWidget(startStop_);
    }
    // The settings dialog works on an RPCConnection, so a card on a CraveldState gets no button
    // and refresh has to check settings_ for null.
    if (std::holds_alternative<std::shared_ptr<RPCConnection>>(model_->connection())) {
        settings_ = new VeskIconBoxButton(
            VeskSvgAsset::settings, [this] { openSettings(); }, QStringLiteral("Settings"));
        settings_->setObjectName(QStringLiteral("daemonCardSettings"));
        settings_->setAccessibleName(QStringLiteral("Settings"));
        header->addWidget(settings_);
    }
    col->addLayout(header);
    auto *progressRow = new QHBoxLayout;
    progressRow->addWidget(progress_);
    progressRow->addStretch(1);
    // Must exist before the first refresh, since showProgress adds its content through
    // progress_->layout().
    new QVBoxLayout(progress_);
    progress_->layout()->setContentsMargins(0, 0, 0, 0);
    progress_->setObjectName(QStringLiteral("daemonCardProgress"));
    col->addLayout(progressRow);
    col->addSpacing(4);
    col->addWidget(status_);
    col->addSpacing(8);

    // guard_ is the receiver, not the card: as the last member it is destroyed first, which cuts
    // the connection before the members refresh uses are gone.
    connect(model_, &ChangeNotifier::changed, &guard_, [this] { refresh(); });
    // Comes after the layouts are in place, because they give the widgets their parents: refresh
    // calls setVisible, and a widget shown without a parent would open as a window of its own.
    refresh();
}

void DaemonConnectionCard::openSettings() {
    const auto *rpc = std::get_if<std::shared_ptr<RPCConnection>>(&model_->connection());
    if (!rpc) return;
    // An update started there closes it first: its failure shows here.
    const auto failed = [card = QPointer<DaemonConnectionCard>(this)](const QString &error) {
        // The dialog can report after the card is gone; the failure is then dropped.
        if (card) card->noteActionError(error);
    };
    detach(ChainSettingsModal::show(this, *rpc, options_.onOpenConfigurator, options_.isRemote, failed),
           QStringLiteral("DaemonConnectionCard.settings"));
}

// The sync figures and the note come from the owner of the card and not from the view model, so no
// changed signal announces them and each setter redraws itself.
void DaemonConnectionCard::setSyncInfo(std::optional<SyncInfo> info) {
    options_.syncInfo = std::move(info);
    refresh();
}

void DaemonConnectionCard::setInfoMessage(std::optional<QString> message) {
    options_.infoMessage = std::move(message);
    refresh();
}

void DaemonConnectionCard::noteActionError(const std::optional<QString> &error) {
    actionError_ = error;
    refresh();
}

void DaemonConnectionCard::refresh() {
    const DaemonSnapshot d = model_->snapshot();
    // Up again (started from elsewhere, or by the program): the refusal is old news.
    if (d.connected && !wasConnected_) actionError_.reset();
    // Only the step from not connected to connected clears the refusal. After a refused stop the
    // daemon is connected before and after, so the reason survives the refreshes that follow.
    wasConnected_ = d.connected;
    const BinaryPtr b = model_->binary();
    const QString name = b ? b->name() : QString();
    title_->setText(name + QStringLiteral(" daemon"));
    const bool downloading = model_->downloading();
    // Keeps the colour as the rules give it, which iconColor() returns; the picture itself may be
    // painted in a darker or lighter shade.
    iconColor_ =
        DaemonCardRules::iconColor(d, options_.infoMessage, options_.isRemote, downloading, VeskTheme::of(this));
    // The state's colour, shaded where it would vanish into the card (the
    // pale orange of "Not connected", the green on white): 3:1 at least.
    const VeskColor &c = VeskTheme::of(this).colors();
    icon_->setColor(
        VeskContrast::nearestShadeOnAll(iconColor_, {c.surface, c.background, c.popover}, VeskContrast::kNonText));
    // The colour is the only sign of the daemon's state: a screen reader hears it in words.
    VeskAccessible::setName(icon_,
                            name + QStringLiteral(" daemon: ") +
                                DaemonCardRules::iconMeaning(d, options_.infoMessage, options_.isRemote, downloading));
    update_->setVisible(b && b->updateAvailable());

    const bool haveLogs = model_->haveLogs();
    logs_->setButtonDisabled(!haveLogs);
    // The dialog shows a card per daemon: each control is named with its daemon.
    VeskAccessible::setName(logs_, QStringLiteral("View ") + name + QStringLiteral(" logs"));
    VeskAccessible::setName(update_, QStringLiteral("Update ") + name);
    if (settings_) VeskAccessible::setName(settings_, name + QStringLiteral(" settings"));
    // Set on the holder around the button, so the explanation belongs to a widget that stays
    // enabled when the button is not.
    logsHolder_->setToolTip(haveLogs ? QStringLiteral("View logs") : QStringLiteral("No logs available yet"));

    // A running download counts as busy just as a starting binary does.
    if (startStop_) startStop_->setState({name, downloading || d.initializingBinary, d.connected, d.stoppingBinary});

    // Only the newest start-up line is passed on, and statusText uses it only while the binary
    // initializes; without one it says "Initializing...".
    std::optional<QString> lastLine;
    if (b && !b->startupLogs().isEmpty()) lastLine = b->startupLogs().last().message;
    status_->setText(actionError_ ? *actionError_
                                  : DaemonCardRules::statusText(d, options_.infoMessage, options_.isRemote, lastLine));
    showProgress();
}

void DaemonConnectionCard::showProgress() {
    const BinaryPtr b = model_->binary();
    const QString name = b ? b->name() : QString();
    const std::optional<DownloadProgress> download = model_->download();
    const auto &info = options_.syncInfo;
    // The key gathers the figures the content is built from: a download of 5 out of 20 gives
    // "d5/20/", then its message, "|" and the name. With neither a download nor sync information
    // it is just "|" and the name, which empties the area.
    QString key;
    if (download)
        key = QStringLiteral("d%1/%2/%3").arg(download->mbDownloaded).arg(download->mbTotal).arg(download->message);
    else if (info)
        key = QStringLiteral("s%1/%2/%3/%4/%5")
                  .arg(info->blocks)
                  .arg(info->headers)
                  .arg(info->verifiedBlocks)
                  .arg(info->verifiedGoal)
                  .arg(int(info->mainchainSyncPhase));
    key += QLatin1Char('|') + name;
    // A download replaces the sync display, so it takes one row even where the sync information
    // would take two.
    const int rows = download ? 1 : DaemonCardRules::syncRowCount(info);
    progress_->setFixedWidth(!download && rows == 2 ? 414 : 350);
    // The height is fixed even when there is nothing to show: without sync information
    // syncRowCount gives 1, so the place of one row stays reserved and the card does not jump when
    // a bar appears.
    if (download || !info || info->mainchainSyncPhase == MAINCHAIN_SYNC_PHASE_UNSPECIFIED)
        progress_->setFixedHeight(DaemonCardRules::progressBlockHeight(this, download ? 1 : rows));
    else {
        // setFixedHeight sets both limits, so both are released for the phase display to take its
        // own height.
        progress_->setMinimumHeight(0);
        progress_->setMaximumHeight(QWIDGETSIZE_MAX);
    }
    // Tested only after the sizes are set: they depend on the text scale too, which can change
    // while the figures stay the same.
    if (key == progressKey_) return;
    progressKey_ = key;
    // A running mainchain phase is updated in place, so its bar grows from
    // where it was instead of starting over on every new block.
    if (!download && info && info->mainchainSyncPhase != MAINCHAIN_SYNC_PHASE_UNSPECIFIED && progressContent_)
        if (auto *status = progressContent_->findChild<MainchainSyncStatus *>()) {
            // Found only when the present content was built for a phase. On the step from plain
            // bars into a phase there is none, and the content is rebuilt below.
            status->setInfo(*info);
            return;
        }
    // deleteLater leaves the old widget alive until control returns to the event loop, so the
    // pointer is cleared at once.
    if (progressContent_) progressContent_->deleteLater();
    progressContent_ = nullptr;
    if (download) progressContent_ = new DownloadStatusRow(name, *download);
    else if (info) progressContent_ = new BlockStatus(name, *info);
    if (progressContent_) progress_->layout()->addWidget(progressContent_);
}
