/*
 * Sends signed transactions to the node and shows the outcome, from a menu button that opens a
 * paste dialog and from a panel of actions on one transaction. The dialog checks the pasted text,
 * awaits the model and swaps its form for a result; its closing value, a txid or nothing, tells
 * the menu button whether to open that transaction. The panel awaits the model in the same way and
 * redraws itself from its busy, error, message and result fields. Each coroutine sets a flag
 * against a second run, and after its await reaches members through a QPointer, because the widget
 * may have been destroyed meanwhile.
 */
#include "ui/pages/chainexplorer/ExplorerBroadcast.h"

#include "core/utils/Async.h"
#include "ui/pages/chainexplorer/ExplorerFormat.h"
#include "ui/pages/chainexplorer/ExplorerModel.h"
#include "ui/widgets/buttons/VeskButton.h"
#include "ui/widgets/buttons/VeskRowMenuButton.h"
#include "ui/widgets/containers/VeskCard.h"
#include "ui/widgets/containers/VeskMenuItem.h"
#include "ui/widgets/core/VeskActionErrors.h"
#include "ui/widgets/core/VeskClipboard.h"
#include "ui/widgets/core/VeskText.h"
#include "ui/widgets/core/VeskTextView.h"
#include "ui/widgets/dialogs/VeskDialogRoute.h"
#include "ui/widgets/dialogs/VeskDialogs.h"
#include "ui/widgets/inputs/VeskTextarea.h"

#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QVBoxLayout>

using namespace explorer::v1;

namespace {

// Starts from the normal 13-point style and changes the colour role, then lifts the ellipsis and
// the line limit so that a long error can be read in full.
VeskTextView *errorText(QWidget *parent = nullptr) {
    VeskTextView *v = VeskText::primary13(QString(), {}, parent);
    VeskTextStyle s = v->textStyle();
    s.role = &VeskColor::error;
    s.ellipsis = false;
    s.maxLines.reset();
    v->setTextStyle(s);
    return v;
}

// takeAt(0) removes the first item and moves the rest up, so the loop ends with null once the
// layout is empty. The layout does not own its widgets, so they are deleted apart from their
// items, and with deleteLater() because one of them may hold the button whose click is still
// running.
void clearLayout(QVBoxLayout *layout) {
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *w = item->widget()) w->deleteLater();
        delete item;
    }
}

VeskButton *fullWidth(VeskButton *button) {
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return button;
}

} // namespace

// Builds the box shown after the node took a transaction; a peer count of 0 changes the relay
// sentence to the retry one. The button is added when open is set: the transaction panel passes a
// callback, while the dialog passes none and adds its own button, which also closes it.
QWidget *explorerBroadcastResult(const QString &txid, quint32 peerCount, std::function<void()> open) {
    auto *box = new QWidget;
    box->setObjectName(QStringLiteral("explorerBroadcastResult"));
    auto *l = new QVBoxLayout(box);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(8);
    l->addWidget(VeskText::primary13(QStringLiteral("The node accepted the transaction.")));
    VeskTextOptions wrap;
    wrap.ellipsis = false;
    l->addWidget(VeskText::secondary13(peerCount != 0 ? QStringLiteral("The node will relay the transaction to peers.")
                                                      : QStringLiteral("No peers are connected. The node will retry."),
                                       wrap));
    l->addWidget(
        VeskText::secondary13(QStringLiteral("The transaction remains pending until a block includes it."), wrap));
    VeskTextOptions mono;
    mono.monospace = true;
    mono.ellipsis = false;
    VeskTextView *id = VeskText::primary13(txid, mono);
    id->setObjectName(QStringLiteral("explorerBroadcastTxid"));
    l->addWidget(id);
    if (open) {
        VeskButtonOptions o;
        o.variant = ButtonVariant::secondary;
        auto *button = new VeskButton(QStringLiteral("Open Transaction"), VeskButton::sync(open), o);
        button->setObjectName(QStringLiteral("explorerResultOpen"));
        l->addWidget(button, 0, Qt::AlignLeft);
    }
    return box;
}

// Builds the form and an empty, hidden result box in one card. render() later hides the first and
// shows the second.
ExplorerBroadcastDialog::ExplorerBroadcastDialog(ExplorerModel &model, QWidget *parent)
    : QWidget(parent), model_(model) {
    setObjectName(QStringLiteral("explorerBroadcastDialog"));
    auto *body = new QWidget;
    auto *bl = new QVBoxLayout(body);
    bl->setContentsMargins(0, 0, 0, 0);
    bl->setSpacing(12);
    form_ = new QWidget;
    auto *fl = new QVBoxLayout(form_);
    fl->setContentsMargins(0, 0, 0, 0);
    fl->setSpacing(12);
    VeskTextareaOptions t;
    t.label = QStringLiteral("Signed transaction JSON");
    t.hintText = QStringLiteral("Paste the signed transaction JSON");
    t.minLines = 5;
    t.maxLines = 8;
    t.monospace = true;
    t.autofocus = true;
    text_ = new VeskTextarea(t);
    text_->setObjectName(QStringLiteral("explorerBroadcastText"));
    fl->addWidget(text_);
    // The button and card callbacks hold a QPointer rather than this, so a call that comes after
    // the dialog is destroyed does nothing.
    QPointer<ExplorerBroadcastDialog> self(this);
    broadcast_ = fullWidth(new VeskButton(QStringLiteral("Broadcast"), [self]() -> QCoro::Task<void> {
        if (self) co_await self->broadcast();
    }));
    broadcast_->setObjectName(QStringLiteral("explorerBroadcastSend"));
    fl->addWidget(broadcast_);
    bl->addWidget(form_);
    resultBox_ = new QWidget;
    resultLayout_ = new QVBoxLayout(resultBox_);
    resultLayout_->setContentsMargins(0, 0, 0, 0);
    resultLayout_->setSpacing(12);
    resultBox_->hide();
    bl->addWidget(resultBox_);

    VeskCardOptions o;
    o.title = QStringLiteral("Broadcast Transaction");
    o.subtitle = QStringLiteral("Paste the full signed transaction JSON for ") + model_.chain() + QStringLiteral(".");
    o.withCloseButton = true;
    o.onClose = [self]() -> QCoro::Task<void> {
        if (self) self->requestClose();
        co_return;
    };
    card_ = new VeskCard(body, o);
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(card_);
    setMinimumWidth(480);
    setMaximumSize(600, 600);
}

// Asks for the maximum width of 600 instead of the content's own width; with less room the dialog
// can shrink to its minimum of 480.
QSize ExplorerBroadcastDialog::sizeHint() const { return {maximumWidth(), QWidget::sizeHint().height()}; }

// The close button and Escape both come here. Closing is refused while a send is running, so that
// its answer can still be shown. No txid is passed on, so openDialog() opens nothing afterwards.
void ExplorerBroadcastDialog::requestClose() {
    if (busy_) return;
    VeskDialogRoute::closeOf(this);
}

void ExplorerBroadcastDialog::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // Accepted also while busy, when requestClose() does nothing, so that Escape goes no
        // further than this dialog.
        event->accept();
        requestClose();
        return;
    }
    QWidget::keyPressEvent(event);
}

void ExplorerBroadcastDialog::setBusy(bool busy) {
    busy_ = busy;
    text_->setFieldEnabled(!busy);
    broadcast_->setButtonDisabled(busy);
}

// Writes the error on each call, and an empty error_ clears it. The change from form to result
// happens once: after it the result box is no longer hidden, and a further call returns early
// instead of adding a second result. isHidden() is used because it tells whether the box itself
// was hidden, whatever the state of its parents.
void ExplorerBroadcastDialog::render() {
    card_->setErrorText(error_);
    if (!result_ || !resultBox_->isHidden()) return;
    form_->hide();
    const QString txid = QString::fromStdString(result_->txid());
    resultLayout_->addWidget(explorerBroadcastResult(txid, result_->peer_count()));
    QPointer<ExplorerBroadcastDialog> self(this);
    // Closes the dialog with the txid as its answer, which openDialog() turns into the target to
    // open.
    open_ = fullWidth(new VeskButton(QStringLiteral("Open Transaction"), VeskButton::sync([self, txid] {
                                         if (self) VeskDialogRoute::closeOf(self, txid);
                                     })));
    open_->setObjectName(QStringLiteral("explorerBroadcastOpen"));
    resultLayout_->addWidget(open_);
    resultBox_->show();
    // The form that held the focus is now hidden, so the focus moves to the next useful control.
    open_->setFocus();
}

// Checks the text, sends it and shows the outcome. A text with a problem is reported without
// contacting the node. After a failure the form stays with its text and can be sent again; after a
// success result_ blocks another send.
QCoro::Task<void> ExplorerBroadcastDialog::broadcast() {
    if (busy_ || result_) co_return;
    const QString text = text_->text();
    if (const std::optional<QString> problem = ExplorerFormat::signedTransactionProblem(text)) {
        error_ = problem;
        render();
        co_return;
    }
    setBusy(true);
    error_.reset();
    render();
    // These locals live in the coroutine's frame, so they remain valid after the await even if the
    // dialog is gone.
    QPointer<ExplorerBroadcastDialog> self(this);
    ExplorerModel *model = &model_;
    std::optional<BroadcastTransactionResponse> answer;
    std::optional<QString> failure;
    try {
        // Sent exactly as pasted: the node reads its own JSON.
        answer = co_await model->broadcastTransaction(text);
    } catch (...) {
        failure = VeskActionErrors::describe(std::current_exception());
    }
    // Past the await nothing may touch a member before this test.
    if (!self) co_return;
    if (answer) self->result_ = std::move(answer);
    else self->error_ = failure;
    self->setBusy(false);
    self->render();
}

// On a chain without broadcast support the widget stays empty, with no menu button.
ExplorerBroadcastButton::ExplorerBroadcastButton(ExplorerModel &model, std::function<void(ExplorerTargetPtr)> open,
                                                 QWidget *parent)
    : QWidget(parent), model_(model), open_(std::move(open)) {
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    if (!ExplorerFormat::supportsBroadcast(model_.chain())) return;
    QPointer<ExplorerBroadcastButton> self(this);
    auto *button = new VeskRowMenuButton(
        [self]() -> QList<VeskMenuEntity *> {
            auto *item = VeskMenuItem::text(QStringLiteral("Broadcast Transaction"), [self] {
                if (self) detach(self->openDialog(), QStringLiteral("broadcast dialog"));
            });
            item->setObjectName(QStringLiteral("explorerBroadcastItem"));
            return {item};
        },
        true);
    button->setObjectName(QStringLiteral("explorerBroadcastMenu"));
    button->setMenuName(QStringLiteral("More actions for the chain"));
    button->setToolTip(QStringLiteral("More actions"));
    button_ = button;
    l->addWidget(button);
}

// Shows the dialog and waits for its answer; dialogOpen_ keeps a second one from opening
// meanwhile.
QCoro::Task<void> ExplorerBroadcastButton::openDialog() {
    if (dialogOpen_) co_return;
    dialogOpen_ = true;
    QPointer<ExplorerBroadcastButton> self(this);
    ExplorerModel *model = &model_;
    // Captures the model and not this, so building the dialog does not depend on the button.
    const auto build = [model]() -> QWidget * { return new ExplorerBroadcastDialog(*model); };
    QVariant answer;
    try {
        answer = co_await VeskDialogs::showThemedDialog(this, QStringLiteral("Broadcast Transaction"), build, false);
    } catch (...) {
        // Without this reset a failed dialog would leave the flag set and the menu item dead. The
        // exception then goes on to the caller.
        if (self) self->dialogOpen_ = false;
        throw;
    }
    if (!self) co_return;
    self->dialogOpen_ = false;
    // A dialog closed without a txid gives an empty string here, and nothing is opened.
    const QString txid = answer.toString();
    if (!txid.isEmpty() && self->open_) self->open_(ExplorerTarget::transaction(txid));
}

// For a transaction without actions the panel hides itself and returns before the buttons and
// lines are made. render(), rebroadcast() and copy() test rebroadcast_ for that case.
ExplorerTransactionActions::ExplorerTransactionActions(ExplorerModel &model, const Transaction &transaction,
                                                       std::function<void(ExplorerTargetPtr)> open, QWidget *parent)
    : QWidget(parent), model_(model), txid_(QString::fromStdString(transaction.txid())), open_(std::move(open)) {
    setObjectName(QStringLiteral("explorerTransactionActions"));
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(8);
    if (!ExplorerFormat::transactionHasActions(model_.chain(), transaction)) {
        hide();
        return;
    }
    QPointer<ExplorerTransactionActions> self(this);
    rebroadcast_ = fullWidth(new VeskButton(QStringLiteral("Rebroadcast"), [self]() -> QCoro::Task<void> {
        if (self) co_await self->rebroadcast();
    }));
    rebroadcast_->setObjectName(QStringLiteral("explorerRebroadcast"));
    l->addWidget(rebroadcast_);
    errorLine_ = errorText();
    errorLine_->setObjectName(QStringLiteral("explorerActionsError"));
    l->addWidget(errorLine_);
    VeskTextOptions wrap;
    wrap.ellipsis = false;
    messageLine_ = VeskText::secondary13(QString(), wrap);
    messageLine_->setObjectName(QStringLiteral("explorerActionsMessage"));
    l->addWidget(messageLine_);
    resultBox_ = new QWidget;
    resultLayout_ = new QVBoxLayout(resultBox_);
    resultLayout_->setContentsMargins(0, 0, 0, 0);
    l->addWidget(resultBox_);
    render();
}

// Redraws the whole panel from its fields. The result box is emptied and rebuilt each time, so
// repeated calls do not pile up results.
void ExplorerTransactionActions::render() {
    if (!rebroadcast_) return;
    rebroadcast_->setButtonDisabled(busy_);
    errorLine_->setText(error_.value_or(QString()));
    errorLine_->setVisible(error_.has_value());
    messageLine_->setText(message_.value_or(QString()));
    messageLine_->setVisible(message_.has_value());
    clearLayout(resultLayout_);
    if (result_) {
        const QString txid = QString::fromStdString(result_->txid());
        // Copied so that the button's callback needs nothing from this panel, which opening
        // another target may replace.
        const auto open = open_;
        resultLayout_->addWidget(explorerBroadcastResult(txid, result_->peer_count(), [open, txid] {
            if (open) open(ExplorerTarget::transaction(txid));
        }));
    }
    resultBox_->setVisible(result_.has_value());
}

// Clears the last outcome before sending, so an old error or result is not shown beside the
// running request. On failure answer stays empty, so result_ does too and the error line shows
// alone.
QCoro::Task<void> ExplorerTransactionActions::rebroadcast() {
    if (busy_ || !rebroadcast_) co_return;
    busy_ = true;
    error_.reset();
    message_.reset();
    result_.reset();
    render();
    QPointer<ExplorerTransactionActions> self(this);
    ExplorerModel *model = &model_;
    const QString txid = txid_;
    std::optional<RebroadcastTransactionResponse> answer;
    std::optional<QString> failure;
    try {
        answer = co_await model->rebroadcastTransaction(txid);
    } catch (...) {
        failure = VeskActionErrors::describe(std::current_exception());
    }
    if (!self) co_return;
    self->result_ = std::move(answer);
    self->error_ = failure;
    self->busy_ = false;
    self->render();
}

// Fetches the signed transaction and puts it on the clipboard, sharing busy_ with rebroadcast() so
// that the two never overlap. result_ is left alone: the result of an earlier rebroadcast stays on
// view.
QCoro::Task<void> ExplorerTransactionActions::copy() {
    if (busy_ || !rebroadcast_) co_return;
    busy_ = true;
    error_.reset();
    message_.reset();
    render();
    QPointer<ExplorerTransactionActions> self(this);
    ExplorerModel *model = &model_;
    const QString txid = txid_;
    std::optional<QString> failure;
    try {
        const QString signedText = co_await model->signedTransaction(txid);
        // Done before the test of self, so the text reaches the clipboard even if the panel was
        // destroyed during the wait.
        VeskClipboard::instance().setText(signedText);
    } catch (...) {
        failure = VeskActionErrors::describe(std::current_exception());
    }
    if (!self) co_return;
    if (failure) self->error_ = failure;
    else self->message_ = QStringLiteral("The signed transaction is on the clipboard.");
    self->busy_ = false;
    self->render();
}
