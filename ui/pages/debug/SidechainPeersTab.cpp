/*
 * Lists the node's peers in a table and lets the user ask the node for a new connection. The
 * constructor builds three stacked panes for loading, failure and table, then hosts the model, and
 * render() picks the pane and refills the rows. "Connect Peer" runs from openConnectDialog()
 * through showConnectDialog() to the dialog, whose callback comes back to connectPeer(). These
 * steps wait in coroutines that may outlive the tab, so they hold it by QPointer and check it
 * after a wait before touching it.
 */
#include "ui/pages/debug/SidechainPeersTab.h"

#include "core/utils/Async.h"
#include "core/utils/Logger.h"
#include "core/utils/SecretRedaction.h"
#include "ui/pages/debug/ConnectPeerDialog.h"
#include "ui/pages/debug/DebugBox.h"
#include "ui/pages/debug/DebugPanel.h"
#include "ui/pages/debug/DebugStatusCell.h"
#include "ui/pages/debug/SidechainPeersViewModel.h"
#include "ui/pages/debug/StringTableModel.h"
#include "ui/theme/VeskTheme.h"
#include "ui/viewmodels/ModelBinding.h"
#include "ui/widgets/buttons/VeskButton.h"
#include "ui/widgets/containers/VeskTable.h"
#include "ui/widgets/core/VeskActionErrors.h"
#include "ui/widgets/core/VeskText.h"
#include "ui/widgets/core/VeskTextView.h"
#include "ui/widgets/dialogs/VeskDialogs.h"
#include "ui/widgets/feedback/VeskToast.h"
#include "ui/widgets/inputs/VeskToggle.h"
#include "ui/widgets/loaders/LoadingIndicator.h"

#include <QPointer>
#include <QStackedLayout>
#include <QVBoxLayout>

SidechainPeersTab::SidechainPeersTab(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("sidechainPeersTab"));
    // Read once, so the layout choices below hold for the tab's lifetime. SidechainDebugWindow
    // makes a new tab when the style changes to or from Dorvane v2.
    const bool v2 = DebugPanel::actionsInHeader(this);
    toggle_ = new VeskToggle(
        false, [this](bool on) { model()->setAutoRefresh(on); }, QStringLiteral("Auto-refresh"));
    toggle_->setObjectName(QStringLiteral("peersAutoRefresh"));
    VeskButtonOptions second;
    second.variant = v2 ? ButtonVariant::primary : ButtonVariant::secondary;
    // The action only starts the dialog and returns, so the press does not last as long as the
    // dialog.
    connect_ =
        new VeskButton(QStringLiteral("Connect Peer"), VeskButton::sync([this] { openConnectDialog(); }), second);
    connect_->setObjectName(QStringLiteral("openConnectPeer"));
    VeskButtonOptions refreshLook;
    refreshLook.variant = v2 ? ButtonVariant::outline : ButtonVariant::secondary;
    auto *refresh =
        new VeskButton(QStringLiteral("Refresh"), VeskButton::sync([this] { model()->load(); }), refreshLook);
    refresh->setObjectName(QStringLiteral("peersRefresh"));

    auto *body = new QWidget;
    stack_ = new QStackedLayout(body);
    loading_ = new QWidget;
    (new QVBoxLayout(loading_))->addWidget(new LoadingIndicator, 0, Qt::AlignCenter);
    failed_ = new QWidget;
    auto *failedCol = new QVBoxLayout(failed_);
    failedCol->addStretch();
    failedCol->addWidget(VeskText::primary15(QStringLiteral("Failed to load peers")), 0, Qt::AlignHCenter);
    VeskTextOptions errorText;
    errorText.color = VeskTheme::of(this).colors().error;
    errorText.ellipsis = false;
    error_ = VeskText::primary13(QString(), errorText);
    error_->setObjectName(QStringLiteral("peersError"));
    failedCol->addWidget(error_, 0, Qt::AlignHCenter);
    auto *retry = new VeskButton(QStringLiteral("Retry"), VeskButton::sync([this] { model()->load(); }));
    retry->setObjectName(QStringLiteral("peersRetry"));
    failedCol->addWidget(retry, 0, Qt::AlignHCenter);
    failedCol->addStretch();

    content_ = new QWidget;
    auto *contentCol = new QVBoxLayout(content_);
    contentCol->setContentsMargins(0, 0, 0, 0);
    count_ = VeskText::secondary13(QString());
    count_->setObjectName(QStringLiteral("peersCount"));
    // Outside Dorvane v2 the count leads the actions' row; there it is the
    // table's first line.
    if (v2) contentCol->addWidget(count_);
    rows_ = new StringTableModel({QStringLiteral("Address"), QStringLiteral("Status")}, this);
    if (v2) {
        rows_->setDecorate([this](int row, int column, VeskTableCell &cell) {
            // Only the Status column gets a dot; the address keeps the table's own drawing.
            if (column != 1) return;
            const bool connected = rows_->rows()[row].value(1).toLower().contains(QStringLiteral("connected"));
            paintWithDot(cell, connected ? VeskStatusTone::success : VeskStatusTone::neutral);
        });
    }
    VeskTableOptions o;
    o.emptyMessage = QStringLiteral("No peers connected");
    o.fitToView = true;
    table_ = new VeskTable(rows_, o);
    table_->setObjectName(QStringLiteral("peersTable"));
    table_->setAccessibleName(QStringLiteral("Peers"));
    // The cast gives both branches of the conditional the same pointer type. The stretch hands the
    // table all height that the count line leaves.
    contentCol->addWidget(v2 ? static_cast<QWidget *>(new DebugBox(table_)) : table_, 1);
    stack_->addWidget(loading_);
    stack_->addWidget(failed_);
    stack_->addWidget(content_);

    // The count label has one place only: in Dorvane v2 it is already in the content's column, so
    // the panel gets null, else the panel takes it.
    auto *panel =
        new DebugPanel(QStringLiteral("Peer Information"), QStringLiteral("Connected peers and their details"),
                       {toggle_, connect_, refresh}, body, nullptr, v2 ? nullptr : count_);
    // The widgets are complete by now, so build just returns the panel. ready starts the first
    // load, and model() may be used only once builder_ is set.
    builder_ = hostModel<SidechainPeersViewModel>(this, {.build = [panel](SidechainPeersViewModel &) { return panel; },
                                                         .render = [this](SidechainPeersViewModel &m) { render(m); },
                                                         .ready = [](SidechainPeersViewModel &m) { m.load(); },
                                                         .atOnce = true});
}

SidechainPeersViewModel *SidechainPeersTab::model() const { return &builder_->model(); }

void SidechainPeersTab::render(const SidechainPeersViewModel &m) {
    // The count goes with the table, wherever it stands.
    count_->setVisible(!m.loading() && !m.error());
    if (m.loading()) {
        stack_->setCurrentWidget(loading_);
        return;
    }
    if (m.error()) {
        error_->setText(*m.error());
        stack_->setCurrentWidget(failed_);
        return;
    }
    // The order of the fields must match the headers given to rows_, address first and status
    // second, since the decoration goes by column number.
    QList<QStringList> rows;
    for (const SidechainPeerInfo &peer : m.peers()) rows.append({peer.address, peer.status});
    rows_->setRows(rows);
    // Counted from the same list that fills the table, so the two agree; an empty list gives "0
    // peer(s) connected" above the table's own message.
    count_->setText(QString::number(rows.size()) + QStringLiteral(" peer(s) connected"));
    // Shown last, when the rows and the count are already those of the new load.
    stack_->setCurrentWidget(content_);
}

namespace {
// The dialog's attempt; a plain function of its arguments, so nothing it
// needs lives in a lambda the dialog may drop while it waits.
QCoro::Task<void> connectThrough(QPointer<SidechainPeersTab> tab, QString address) {
    // The tab is null once it was destroyed, for example by a switch to another tab; the attempt
    // then ends without a call to the node.
    if (tab) co_await tab->connectPeer(address);
}
} // namespace

void SidechainPeersTab::openConnectDialog() {
    if (dialogOpen_) return;
    // Set before the coroutine starts, because that first yields to the event loop and a second
    // press could arrive in between.
    dialogOpen_ = true;
    VeskActionErrors::run(this, [this] { return showConnectDialog(); });
}

QCoro::Task<void> SidechainPeersTab::showConnectDialog() {
    // Switching tabs deletes this object while the coroutine waits, so after each co_await only
    // self tells whether the members may still be used.
    QPointer<SidechainPeersTab> self(this);
    // The press ends first, so the button never shows itself busy for the
    // dialog's lifetime; its flag keeps a second press from opening another.
    co_await yieldToEventLoop();
    if (!self) co_return;
    auto onConnect = [self](QString address) { return connectThrough(self, address); };
    // Named first: GCC 12 frees the captures of a lambda written inside a co_await twice.
    const auto build = [onConnect]() -> QWidget * { return new ConnectPeerDialog(onConnect); };
    // The exception is kept until the flag is cleared, then thrown on to VeskActionErrors::run().
    // Without the reset after a failure, dialogOpen_ would stay true and the button would do
    // nothing for as long as this tab lives.
    std::exception_ptr error;
    try {
        co_await VeskDialogs::showThemedDialog(self, QStringLiteral("Connect to Peer"), build);
    } catch (...) {
        error = std::current_exception();
    }
    if (self) self->dialogOpen_ = false;
    if (error) std::rethrow_exception(error);
}

// Failures end here: they become a toast and are not thrown on, so the awaiting dialog callback
// sees a normal end either way.
QCoro::Task<void> SidechainPeersTab::connectPeer(QString address) {
    QPointer<SidechainPeersTab> self(this);
    SidechainPeersViewModel *model = this->model();
    try {
        co_await model->connectPeer(address);
    } catch (...) {
        // Without a tab there is nothing to show the toast on. The error text passes through
        // redactSecrets() before it reaches the screen.
        if (self)
            showVeskToast(
                self, QStringLiteral("Failed to connect: ") + redactSecrets(LogError(std::current_exception()).text),
                VeskToastVariant::destructive);
        // Leaves before the reload, as a failed attempt gives no reason to load the list again.
        co_return;
    }
    if (!self) co_return;
    showVeskToast(self, QStringLiteral("Connecting to ") + address + QStringLiteral("..."));
    // Loads the list again so that the table can pick up the new peer without a press of Refresh;
    // a peer that the node does not list yet appears with a later load.
    self->model()->load();
}
