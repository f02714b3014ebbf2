/*
 * Builds the two cards for reserving and registering a name and ties them to the view model in
 * both directions. Typing and ticking go into the model through callbacks, and refresh writes the
 * model's values, errors and busy states back into the same widgets. The buttons start the model's
 * coroutines, which validate the form themselves, so no check is made here. The tab does not
 * subscribe to the model: whoever owns it must call refresh after a change.
 */
#include "app/pages/ridovuvi/RegisterVelmoraTab.h"

#include "app/pages/ridovuvi/RidovuviViewModel.h"
#include "ui/widgets/buttons/VeskButton.h"
#include "ui/widgets/containers/VeskCard.h"
#include "ui/widgets/core/VeskScrollArea.h"
#include "ui/widgets/inputs/VeskCheckbox.h"
#include "ui/widgets/inputs/VeskTextField.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

using Setter = void (RidovuviViewModel::*)(const QString &);

// Makes an editable field whose edits go straight to the model through the setter given as a
// member pointer, so one helper serves all the editable fields. The callback holds a bare pointer,
// which requires the model to outlive the field.
VeskTextField *field(RidovuviViewModel &model, const QString &label, const QString &hint, Setter set,
                     const char *objectName) {
    VeskTextFieldOptions o;
    o.label = label;
    o.hintText = hint;
    RidovuviViewModel *m = &model;
    o.onChanged = [m, set](const QString &text) { (m->*set)(text); };
    auto *f = new VeskTextField(o);
    f->setObjectName(QString::fromLatin1(objectName));
    return f;
}

// The key fields have no onChanged: their text comes from the model and the user can just read it.
VeskTextField *keyField(const QString &label, const char *objectName) {
    VeskTextFieldOptions o;
    o.label = label;
    o.hintText = label;
    o.readOnly = true;
    o.monospace = true;
    auto *f = new VeskTextField(o);
    f->setObjectName(QString::fromLatin1(objectName));
    return f;
}

// Two fields of equal width, 12 px apart.
QWidget *pair(QWidget *left, QWidget *right) {
    auto *row = new QWidget;
    auto *l = new QHBoxLayout(row);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(12);
    l->addWidget(left, 1, Qt::AlignTop);
    l->addWidget(right, 1, Qt::AlignTop);
    return row;
}

// Writes a text only when it differs. An edit can lead to a refresh while the user is still
// typing, and setting the same text again would risk moving the cursor or losing the selection.
void sync(VeskTextField *field, const QString &text) {
    if (field->text() != text) field->setText(text);
}

} // namespace

RegisterVelmoraTab::RegisterVelmoraTab(RidovuviViewModel &model, QWidget *parent) : QWidget(parent), model_(model) {
    setObjectName(QStringLiteral("registerVelmoraTab"));
    auto *content = new QWidget;
    auto *row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    // The stretch factors share the width 1 to 2 once the gap is taken off: at 912 px, 900 remain,
    // so the cards get 300 and 600 if their contents allow it.
    row->addWidget(buildReserveCard(), 1, Qt::AlignTop);
    row->addWidget(buildRegisterCard(), 2, Qt::AlignTop);
    auto *scroll = new VeskScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setContent(content);
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(scroll);
}

QWidget *RegisterVelmoraTab::buildReserveCard() {
    auto *body = new QWidget;
    auto *col = new QVBoxLayout(body);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(16);
    reserveName_ = field(model_, QStringLiteral("Plaintext Name"), QStringLiteral("Enter name to reserve"),
                         &RidovuviViewModel::setReserveName, "reserveName");
    // The two cards' name fields share their label; a screen reader tells them apart.
    reserveName_->editor()->setAccessibleName(QStringLiteral("Plaintext Name to reserve"));
    col->addWidget(reserveName_);
    // The button is handed the coroutine's task; its loading look comes from isReserving in
    // refresh.
    reserve_ = new VeskButton(QStringLiteral("Reserve"), [this] { return model_.reserveCalbry(); });
    reserve_->setObjectName(QStringLiteral("reserveButton"));
    col->addWidget(reserve_, 0, Qt::AlignLeft);
    VeskCardOptions o;
    o.title = QStringLiteral("Reserve");
    o.subtitle = QStringLiteral("Reserve a name before registering");
    auto *card = new VeskCard(body, o);
    card->setObjectName(QStringLiteral("reserveCard"));
    return card;
}

QWidget *RegisterVelmoraTab::buildRegisterCard() {
    auto *body = new QWidget;
    auto *col = new QVBoxLayout(body);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(16);
    registerName_ = field(model_, QStringLiteral("Plaintext Name"), QStringLiteral("Enter name to register"),
                          &RidovuviViewModel::setRegisterName, "registerName");
    registerName_->editor()->setAccessibleName(QStringLiteral("Plaintext Name to register"));
    supply_ = field(model_, QStringLiteral("Initial Supply"), QStringLiteral("Enter initial supply"),
                    &RidovuviViewModel::setInitialSupply, "initialSupply");
    col->addWidget(pair(registerName_, supply_));
    commitment_ = field(model_, QStringLiteral("Commitment (optional)"), QStringLiteral("64-character hex Blake3 hash"),
                        &RidovuviViewModel::setCommitment, "commitment");
    col->addWidget(commitment_);
    ipv4_ = field(model_, QStringLiteral("IPv4 Address (optional)"), QStringLiteral("Enter IPv4 address"),
                  &RidovuviViewModel::setIpv4, "ipv4");
    ipv6_ = field(model_, QStringLiteral("IPv6 Address (optional)"), QStringLiteral("Enter IPv6 address"),
                  &RidovuviViewModel::setIpv6, "ipv6");
    col->addWidget(pair(ipv4_, ipv6_));
    // The box starts unticked whatever the model says; refresh brings it into line. The callback
    // records the choice, and the key is added when the request is made.
    encryptionBox_ = new VeskCheckbox(
        false, [this](bool on) { model_.setSetEncryptionPubkey(on); }, QStringLiteral("Set Encryption Pubkey"));
    encryptionBox_->setObjectName(QStringLiteral("setEncryptionPubkey"));
    col->addWidget(encryptionBox_, 0, Qt::AlignLeft);
    encryptionKey_ = keyField(QStringLiteral("Encryption Pubkey"), "encryptionPubkey");
    col->addWidget(encryptionKey_);
    signingBox_ = new VeskCheckbox(
        false, [this](bool on) { model_.setSetSigningPubkey(on); }, QStringLiteral("Set Signing Pubkey"));
    signingBox_->setObjectName(QStringLiteral("setSigningPubkey"));
    col->addWidget(signingBox_, 0, Qt::AlignLeft);
    signingKey_ = keyField(QStringLiteral("Signing Pubkey"), "signingPubkey");
    col->addWidget(signingKey_);
    register_ = new VeskButton(QStringLiteral("Register"), [this] { return model_.registerVelmora(); });
    register_->setObjectName(QStringLiteral("registerButton"));
    col->addWidget(register_, 0, Qt::AlignLeft);
    VeskCardOptions o;
    o.title = QStringLiteral("Register");
    o.subtitle = QStringLiteral("Register a reserved name with data");
    registerCard_ = new VeskCard(body, o);
    registerCard_->setObjectName(QStringLiteral("registerCard"));
    return registerCard_;
}

// Model values flow one way here, so the order of the lines does not matter, except that a key's
// visibility is worked out from the same state as its text.
void RegisterVelmoraTab::refresh() {
    sync(reserveName_, model_.reserveName());
    // The name is locked while the reservation runs, because a success clears the field and would
    // otherwise wipe out anything typed in the meantime.
    reserveName_->setFieldEnabled(!model_.isReserving());
    reserveName_->setError(model_.reserveError());
    reserve_->setLoading(model_.isReserving());

    sync(registerName_, model_.registerName());
    sync(supply_, model_.initialSupply());
    sync(commitment_, model_.commitment());
    sync(ipv4_, model_.ipv4());
    sync(ipv6_, model_.ipv6());
    encryptionBox_->setValue(model_.setEncryptionPubkey());
    signingBox_->setValue(model_.setSigningPubkey());
    // Called without an argument, setEncryptionPubkey() reads the tick. A ticked box alone shows
    // no field: the key must have arrived too, so the field stays hidden while new keys are being
    // fetched.
    const bool showEncryption = model_.setEncryptionPubkey() && model_.encryptionPubkey();
    sync(encryptionKey_, model_.encryptionPubkey().value_or(QString()));
    encryptionKey_->setVisible(showEncryption);
    const bool showSigning = model_.setSigningPubkey() && model_.signingPubkey();
    // The text is kept up to date even while the field is hidden, so an old key does not appear
    // when it is shown again.
    sync(signingKey_, model_.signingPubkey().value_or(QString()));
    signingKey_->setVisible(showSigning);
    register_->setLoading(model_.isRegistering());
    // Registration errors go on the card, not on one field, as they may concern the name, the
    // supply, the commitment or the node's answer.
    registerCard_->setErrorText(model_.registerError());
}
