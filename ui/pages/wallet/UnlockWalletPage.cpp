#include "ui/pages/wallet/UnlockWalletPage.h"

#include "core/models/LookEnums.h"
#include "ui/pages/wallet/BootTitle.h"
#include "ui/pages/wallet/CentredColumn.h"
#include "ui/routing/RootRouter.h"
#include "ui/widgets/buttons/VeskButton.h"
#include "ui/widgets/core/VeskAppBar.h"
#include "ui/widgets/core/VeskScaffold.h"
#include "ui/widgets/core/VeskText.h"
#include "ui/widgets/core/VeskTextView.h"
#include "ui/widgets/inputs/VeskTextField.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {
constexpr int kBodyWidth = 800;
constexpr int kFieldWidth = 400;
} // namespace

UnlockWalletPage::UnlockWalletPage(RootRouter *router, QWidget *parent) : VeskWidget(parent), router_(router) {
    setObjectName(QStringLiteral("UnlockWalletPage"));
    builder_ = bindModel<UnlockWalletViewModel>({.build = [this](UnlockWalletViewModel &) { return build(); },
                                                 .render = [this](UnlockWalletViewModel &m) { refresh(m); }});
    connect(&model(), &UnlockWalletViewModel::unlockedByTyping, this, &UnlockWalletPage::close);
    // No back arrow: the page is left only by unlocking.
    auto *appBar = new VeskAppBar(VeskText::secondary12(QString()));
    auto *scaffold = new VeskScaffold(builder_, &VeskColor::background, appBar);
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(scaffold);
    applyLook();
}

QWidget *UnlockWalletPage::build() {
    auto *column = new QWidget;
    auto *col = new QVBoxLayout(column);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    header_ = new BootTitle(QStringLiteral("Decrypt Your Wallet"),
                            QStringLiteral("Your wallet is encrypted. Please enter your password to unlock it."),
                            BootTitle::Kind::unlock);
    col->addWidget(header_);

    auto *fieldColumn = new QWidget;
    fieldColumn->setFixedWidth(kFieldWidth);
    auto *fields = new QVBoxLayout(fieldColumn);
    fields->setContentsMargins(0, 0, 0, 0);
    fields->setSpacing(8);
    VeskTextFieldOptions o;
    o.hintText = QStringLiteral("Enter your password");
    o.obscureText = true;
    o.autofocus = true;
    o.maxLines = 1;
    // Enter decrypts; every edit is also tried on its own.
    o.onSubmitted = [this](const QString &) { decrypt_->click(); };
    o.onChanged = [this](const QString &text) { model().passwordChanged(text); };
    password_ = new VeskTextField(o);
    password_->setObjectName(QStringLiteral("unlockPassword"));
    fields->addWidget(password_);
    error_ = VeskText::primary12(QString());
    error_->setObjectName(QStringLiteral("unlockError"));
    VeskTextStyle s = error_->textStyle();
    s.role = &VeskColor::error;
    error_->setTextStyle(s);
    // A refusal is heard as it shows, the focus back in the emptied field.
    error_->setAccessibleRole(QAccessible::AlertMessage);
    error_->hide();
    fields->addWidget(error_);
    col->addWidget(fieldColumn, 0, Qt::AlignHCenter);
    col->addSpacing(16);

    VeskButtonOptions b;
    b.variant = ButtonVariant::primary;
    decrypt_ = new VeskButton(
        QStringLiteral("Decrypt Wallet"), [this] { return runDecrypt(); }, b);
    decrypt_->setObjectName(QStringLiteral("unlockDecrypt"));
    col->addWidget(decrypt_, 0, Qt::AlignHCenter);
    col->addStretch(1);
    return centredScrollColumn(column, kBodyWidth);
}

void UnlockWalletPage::refresh(const UnlockWalletViewModel &model) {
    // While the Decrypt runs the field takes no typing but keeps the focus:
    // disabled, it would hand the focus to Decrypt and back, and a screen
    // reader would speak both.
    password_->lineEdit()->setReadOnly(model.unlocking());
    decrypt_->setLoading(model.unlocking());
    const std::optional<QString> &error = model.error();
    error_->setText(error.value_or(QString()));
    error_->setVisible(error.has_value());
}

QCoro::Task<void> UnlockWalletPage::runDecrypt() {
    QPointer<UnlockWalletPage> self(this);
    const UnlockWalletViewModel::Outcome outcome = co_await model().decrypt(password_->text());
    if (!self) co_return;
    switch (outcome) {
    case UnlockWalletViewModel::Outcome::unlocked: self->close(); break;
    case UnlockWalletViewModel::Outcome::refused: self->password_->setText(QString()); break;
    case UnlockWalletViewModel::Outcome::failed:
    case UnlockWalletViewModel::Outcome::notSent: break;
    }
    if (!self || self->closed_ || !self->password_->editor()) co_return;
    // The field was read-only while the Decrypt ran: editable now (not at
    // the next redraw), with the focus, for the typing again.
    self->refresh(self->model());
    self->password_->editor()->setFocus(Qt::OtherFocusReason);
}

void UnlockWalletPage::close() {
    // Only this page, and only once.
    if (closed_) return;
    closed_ = true;
    if (router_) router_->removePage(this);
}

void UnlockWalletPage::themeChanged() {
    applyLook();
    VeskWidget::themeChanged();
}

void UnlockWalletPage::showEvent(QShowEvent *event) {
    VeskWidget::showEvent(event);
    if (focused_ || !password_->editor()) return;
    focused_ = true;
    password_->editor()->setFocus(Qt::OtherFocusReason);
}

void UnlockWalletPage::applyLook() {
    // Full column width under Dorvane v2, the button's own width elsewhere.
    if (theme().style() == VeskThemeStyle::dorvaneV2) decrypt_->setFixedWidth(kFieldWidth);
    else {
        decrypt_->setMinimumWidth(0);
        decrypt_->setMaximumWidth(QWIDGETSIZE_MAX);
    }
}
