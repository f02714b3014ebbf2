/*
 * Asks for a peer address and runs the onConnect callback on it in a coroutine. Submitting the
 * field and pressing Connect both lead to connectPeer, which rejects blank text, disables the
 * field and Cancel, and awaits the callback. It then closes the dialog, or shows the failure at
 * the field and enables the controls again.
 */
#include "ui/pages/debug/ConnectPeerDialog.h"

#include "core/utils/Async.h"
#include "core/utils/Logger.h"
#include "core/utils/SecretRedaction.h"
#include "ui/pages/debug/DebugPanel.h"
#include "ui/widgets/buttons/VeskButton.h"
#include "ui/widgets/containers/VeskCard.h"
#include "ui/widgets/core/VeskText.h"
#include "ui/widgets/dialogs/VeskDialogRoute.h"
#include "ui/widgets/inputs/VeskTextField.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

ConnectPeerDialog::ConnectPeerDialog(OnConnect onConnect, QWidget *parent)
    : QWidget(parent), onConnect_(std::move(onConnect)) {
    setObjectName(QStringLiteral("connectPeerDialog"));
    // Read once here, so the width and the presence of Cancel stay as built if the theme style
    // changes while the dialog is open.
    const bool v2 = DebugPanel::actionsInHeader(this);
    auto *body = new QWidget;
    auto *col = new QVBoxLayout(body);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(12);
    VeskTextOptions wrap;
    wrap.ellipsis = false;
    col->addWidget(
        VeskText::secondary13(QStringLiteral("Enter the address of the peer you want to connect to."), wrap));
    VeskTextFieldOptions o;
    o.hintText = QStringLiteral("192.168.1.10:8080 or node.example.com:8080");
    o.autofocus = true;
    // The field's callback returns nothing that could be awaited, so the task is detached and
    // carries a name.
    o.onSubmitted = [this](const QString &) { detach(connectPeer(), "ConnectPeerDialog.connect"); };
    field_ = new VeskTextField(o);
    field_->setObjectName(QStringLiteral("peerAddress"));
    col->addWidget(field_);
    // The button is given the task itself, unlike the field, so it can follow the attempt to its
    // end.
    connect_ = new VeskButton(QStringLiteral("Connect"), [this] { return connectPeer(); });
    connect_->setObjectName(QStringLiteral("connectPeer"));
    connect_->setLoadingLabel(QStringLiteral("Connecting..."));
    connect_->setDefault(true);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    if (!v2) {
        VeskButtonOptions secondary;
        secondary.variant = ButtonVariant::secondary;
        cancel_ = new VeskButton(QStringLiteral("Cancel"), VeskButton::sync([this] { VeskDialogRoute::closeOf(this); }),
                                 secondary);
        cancel_->setObjectName(QStringLiteral("cancelConnectPeer"));
        buttons->addWidget(cancel_);
    }
    buttons->addWidget(connect_);
    col->addLayout(buttons);
    VeskCardOptions card;
    card.title = QStringLiteral("Connect to Peer");
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new VeskCard(body, card));
    setFixedWidth(v2 ? 440 : 400);
}

QCoro::Task<void> ConnectPeerDialog::connectPeer() {
    // The dialog can be destroyed while the callback is awaited, which would leave this dangling;
    // past the co_await only self is used.
    QPointer<ConnectPeerDialog> self(this);
    // Three spaces trim to an empty string and stop below; any other text goes to the callback, as
    // no address format is checked here.
    const QString address = field_->text().trimmed();
    if (address.isEmpty()) {
        field_->setError(QStringLiteral("Please enter a peer address"));
        // The press took the focus to the button: back where the address is typed.
        field_->editor()->setFocus(Qt::OtherFocusReason);
        co_return;
    }
    // Clears the message of an earlier attempt before the new one starts.
    field_->setError(std::nullopt);
    setConnecting(true);
    try {
        co_await onConnect_(address);
    } catch (...) {
        if (!self) co_return;
        self->field_->setError(redactSecrets(LogError(std::current_exception()).text));
        // Makes the field usable again, so the address can be corrected and sent once more.
        self->setConnecting(false);
        co_return;
    }
    if (!self) co_return;
    // The controls are not enabled again after a success, because the dialog closes here.
    VeskDialogRoute::closeOf(self);
}

void ConnectPeerDialog::setConnecting(bool connecting) {
    // Connect shows its own loading state; the field and Cancel rest beside it.
    field_->setFieldEnabled(!connecting);
    if (cancel_) cancel_->setButtonDisabled(connecting);
}
