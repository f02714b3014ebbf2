/*
 * Keeps a column of daemon cards in step with the view model, one fixed slot per daemon. render
 * asks wanted for a fresh description of each slot and then places, updates or removes its card;
 * shown_ holds what is on screen. A card is updated in place while its shape text stays the same
 * and built anew otherwise. Cards no longer wanted may stay while the pointer is over the column,
 * and leaveEvent removes them afterwards. Editors and log pages open only after the surrounding
 * dialog is told to close.
 */
#include "ui/frame/nav/DaemonStatusCards.h"

#include "core/config/Binary.h"
#include "core/interfaces/RPCConnection.h"
#include "core/providers/binaries/BinaryProvider.h"
#include "core/providers/binaries/CraveldState.h"
#include "core/providers/network/NodeModeProvider.h"
#include "core/utils/ServiceLocator.h"
#include "ui/widgets/dialogs/VeskDialogRoute.h"

#include <QVBoxLayout>

namespace {

// Gives null when there is no provider or no binary of that name; withBinary then yields empty
// actions.
BinaryPtr binaryNamed(const QString &name) {
    const auto provider = locator().maybeGet<BinaryProvider>();
    if (!provider) return nullptr;
    for (const BinaryPtr &binary : provider->binaries())
        if (binary->name() == name) return binary;
    return nullptr;
}

BinaryPtr binaryOf(const RPCConnection &connection) {
    try {
        return connection.binary();
    } catch (const std::exception &) {
        return nullptr;
    }
}

// Restart (a stopped binary starts) and stop act on the binary of that name.
VeskButton::Action withBinary(BinaryPtr binary, bool stop) {
    // An empty action stands for a daemon whose binary is unknown, as there is nothing to start or
    // stop.
    if (!binary) return {};
    return [binary, stop]() -> QCoro::Task<void> {
        // Looked up at each click; the local pointer keeps the provider alive until the awaited
        // call is done.
        const auto provider = locator().get<BinaryProvider>();
        if (stop) co_await provider->stop(binary);
        else co_await provider->restart(binary);
    };
}

// Sums up what a card is built from, so that a changed text means a rebuild. A local client at
// address 4096 with the binary "enforcer" gives "4096|0|enforcer"; remote and without a binary it
// gives "4096|1|".
QString shapeOf(const void *connection, bool remote, const BinaryPtr &controlled) {
    return QStringLiteral("%1|%2|%3")
        .arg(quintptr(connection))
        .arg(remote)
        .arg(controlled ? controlled->name() : QString());
}

} // namespace

DaemonStatusCards::DaemonStatusCards(BottomNav::Actions actions, SettingsReturn settingsReturn,
                                     std::shared_ptr<RPCConnection> kept, QWidget *parent)
    : QWidget(parent), actions_(std::move(actions)), settingsReturn_(std::move(settingsReturn)),
      kept_(std::move(kept)) {
    setObjectName(QStringLiteral("daemonStatusCards"));
    setAttribute(Qt::WA_Hover);
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(12);
    // The stretch stays last and pushes the cards to the top; layoutIndexOf counts cards only, so
    // new ones go in before it.
    column_->addStretch(1);
}

// Without an editor to open the result is empty. Otherwise the returned function may outlive the
// cards, hence the guarded pointer.
std::function<void()> DaemonStatusCards::closingDialog(BottomNav::OpenEditor open,
                                                       std::shared_ptr<RPCConnection> daemon) const {
    if (!open) return {};
    // The editor opens under the dialogs of the window: this one goes first,
    // or the editor would open unseen beneath it.
    // The focus goes once, to the editor, not first back to the bar.
    return [self = QPointer<const QWidget>(this), open, daemon, settingsReturn = settingsReturn_] {
        // With the cards gone there is no dialog to close or return to, so the editor opens at
        // once without a way back.
        if (!self) return open({});
        auto *cards = const_cast<QWidget *>(self.data());
        BottomNav::ReturnToSettings back;
        // The widget that gets the focus back is asked for now, while the dialog is still there,
        // and held weakly because it may vanish while the editor is open.
        if (settingsReturn)
            back = [settingsReturn, daemon, opener = QPointer<QWidget>(VeskDialogRoute::returnFocusOf(cards))](
                       const std::function<void()> &leave) { settingsReturn(daemon, opener, leave); };
        VeskDialogRoute::closeOfThen(cards, [open, back] { open(back); });
    };
}

// Describes every slot from current state without touching the cards. A slot whose daemon does not
// exist keeps its defaults.
std::array<DaemonStatusCards::Wanted, DaemonStatusCards::slotCount> DaemonStatusCards::wanted(
    BottomNavViewModel &vm) const {
    std::array<Wanted, slotCount> out;
    const bool local = NodeModeProvider::runsLocalBackends();
    const OpenLogsAction openLogs = actions_.openLogs;
    // The log page, like the editors, opens under the dialog: the dialog goes first.
    const auto viewLogs = [self = QPointer<const QWidget>(this), openLogs](const QString &binary,
                                                                           const QString &logPath, BinaryType type) {
        if (!openLogs) return;
        if (self) VeskDialogRoute::closeOf(const_cast<QWidget *>(self.data()));
        openLogs(binary, logPath, type);
    };
    // Call this only after connection and isRemote are set: both go into the shape, and std::get
    // throws if the connection is not an RPCConnection.
    const auto controlled = [&](Wanted &w, BinaryPtr binary) {
        w.options.onViewLogs = viewLogs;
        w.options.onStart = withBinary(binary, false);
        w.options.onStop = withBinary(binary, true);
        const auto &rpc = std::get<std::shared_ptr<RPCConnection>>(w.connection);
        w.shape = shapeOf(rpc.get(), w.options.isRemote, binary);
    };

    const auto bitcoind = vm.bitcoinCore();
    const auto mainchain = vm.mainchainSyncInfo();
    Wanted &core = out[bitcoinCore];
    // Shown while needed, connected or starting, but not once connected with all syncs complete.
    // Connected without a sync info still shows, since completion is not known.
    core.shows = (local || bitcoind->connected() || bitcoind->initializingBinary()) &&
                 !(bitcoind->connected() && mainchain && mainchain->allSyncsComplete());
    core.connection = bitcoind;
    core.options.syncInfo = mainchain;
    core.options.onOpenConfigurator = closingDialog(actions_.openBitcoinConf, bitcoind);
    const BinaryPtr coreBinary = binaryOf(*bitcoind);
    // The name is looked up again so that start and stop act on the provider's own entry for the
    // binary.
    controlled(core, coreBinary ? binaryNamed(coreBinary->name()) : nullptr);

    const auto enforcerRpc = vm.enforcer();
    const auto enforcerSync = vm.enforcerSyncInfo();
    Wanted &enf = out[enforcer];
    enf.shows = (vm.needsEnforcer() || enforcerRpc->connected() || enforcerRpc->initializingBinary()) &&
                !(enforcerRpc->connected() && enforcerSync && enforcerSync->allSyncsComplete());
    enf.connection = enforcerRpc;
    enf.options.syncInfo = enforcerSync;
    // Remote backends: the card shows the enforcer's error as information instead.
    enf.options.isRemote = !local;
    if (local) enf.options.infoMessage = vm.enforcerWaitingMessage();
    enf.options.onOpenConfigurator = closingDialog(actions_.openEnforcerConf, enforcerRpc);
    const BinaryPtr enforcerBinary = binaryOf(*enforcerRpc);
    // With remote backends no binary is passed, which leaves the start and stop actions empty.
    controlled(enf, local && enforcerBinary ? binaryNamed(enforcerBinary->name()) : nullptr);

    if (const auto own = vm.connection().rpc) {
        Wanted &node = out[ownNode];
        node.shows = true;
        node.connection = own;
        // The card gets either the waiting message or the sync info, not both.
        if (vm.ownNodeWaitsForBitcoinCore())
            node.options.infoMessage = QStringLiteral("Waiting for Bitcoin Core header sync");
        else node.options.syncInfo = vm.additionalSyncInfo();
        node.options.onOpenConfigurator = closingDialog(actions_.openSidechainConf, own);
        const BinaryPtr b = binaryOf(*own);
        controlled(node, b ? binaryNamed(b->name()) : nullptr);
    }
    // The orchestrator gets logs only: no start, stop or editor, so its shape has no binary name.
    if (const auto craveld = vm.craveld()) {
        Wanted &daemon = out[orchestrator];
        daemon.shows = true;
        daemon.connection = craveld;
        daemon.options.onViewLogs = viewLogs;
        daemon.shape = shapeOf(craveld.get(), false, nullptr);
    }
    return out;
}

void DaemonStatusCards::render(BottomNavViewModel &model) {
    std::array<Wanted, slotCount> wants = wanted(model);
    // The pointer over the cards: nothing leaves from under it until it goes.
    const bool mayHide = !opened_ || !underMouse();
    opened_ = true;
    for (int slot = 0; slot < slotCount; ++slot) {
        Wanted &want = wants[slot];
        Shown &shown = shown_[slot];
        const auto *rpc = std::get_if<std::shared_ptr<RPCConnection>>(&want.connection);
        // The kept daemon's card shows even when its sync is complete.
        if (kept_ && rpc && *rpc == kept_) want.shows = true;
        // An unwanted card stays under the pointer only if its shape is unchanged; otherwise it
        // goes at once. The mark set below is cleared again when the card is wanted once more.
        if (want.shows || (shown.card && !mayHide && shown.shape == want.shape)) {
            shown.hideWhenLeft = !want.shows;
            place(slot, std::move(want));
        } else {
            remove(slot);
        }
    }
}

void DaemonStatusCards::place(int slot, Wanted &&want) {
    Shown &shown = shown_[slot];
    // Only the sync info and the message are refreshed here. Any other option that can change has
    // to be part of the shape, or the card keeps its old value.
    if (shown.card && shown.shape == want.shape) {
        shown.card->setSyncInfo(want.options.syncInfo);
        shown.card->setInfoMessage(want.options.infoMessage);
        return;
    }
    // Built anew only when what it is made from changed (another client, remote, the binary).
    const int index = layoutIndexOf(slot);
    // remove() resets the whole slot, so the mark set by render is saved before and restored
    // after.
    const bool hideWhenLeft = shown.hideWhenLeft;
    remove(slot);
    auto *card = new DaemonConnectionCard(want.connection, std::move(want.options));
    column_->insertWidget(index, card);
    shown.card = card;
    shown.shape = want.shape;
    shown.hideWhenLeft = hideWhenLeft;
}

// The card leaves the layout at once but is deleted later, so that a handler still running in it
// can finish. Resetting the slot makes a second call harmless.
void DaemonStatusCards::remove(int slot) {
    Shown &shown = shown_[slot];
    if (DaemonConnectionCard *card = shown.card) {
        card->hide();
        column_->removeWidget(card);
        card->deleteLater();
    }
    shown = Shown();
}

// Counts the filled slots before this one: with cards in slots 0 and 2 only, slot 3 goes to index
// 2.
int DaemonStatusCards::layoutIndexOf(int slot) const {
    int index = 0;
    for (int before = 0; before < slot; ++before)
        if (shown_[before].card) ++index;
    return index;
}

QList<DaemonConnectionCard *> DaemonStatusCards::cards() const {
    QList<DaemonConnectionCard *> out;
    for (const Shown &shown : shown_)
        if (shown.card) out << shown.card.data();
    return out;
}

// Finds a card by the identity of its client. The orchestrator's card holds another connection
// type and is passed over; a null daemon finds nothing.
DaemonConnectionCard *DaemonStatusCards::cardOf(const std::shared_ptr<RPCConnection> &daemon) const {
    for (const Shown &shown : shown_) {
        if (!shown.card) continue;
        const auto *rpc = std::get_if<std::shared_ptr<RPCConnection>>(&shown.card->model().connection());
        if (rpc && daemon && *rpc == daemon) return shown.card.data();
    }
    return nullptr;
}

// Carries out the removals that render put off while the pointer was over the cards.
void DaemonStatusCards::leaveEvent(QEvent *event) {
    QWidget::leaveEvent(event);
    for (int slot = 0; slot < slotCount; ++slot)
        if (shown_[slot].card && shown_[slot].hideWhenLeft) remove(slot);
}
