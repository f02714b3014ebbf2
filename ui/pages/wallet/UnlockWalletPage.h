#pragma once

#include "ui/pages/wallet/UnlockWalletViewModel.h"
#include "ui/viewmodels/ModelBinding.h"
#include "ui/widgets/core/VeskWidget.h"

#include <QPointer>

class BootTitle;
class RootRouter;
class VeskButton;
class VeskTextField;
class VeskTextView;

// Asks for the password of the encrypted wallet and unlocks it on Decrypt or
// Enter, or by itself when the text typed so far is the password. It has no
// way back: it closes itself, once, when an unlock went through, and never
// closes any other page of the router.
class UnlockWalletPage : public VeskWidget {
    Q_OBJECT
public:
    explicit UnlockWalletPage(RootRouter *router, QWidget *parent = nullptr);

    UnlockWalletViewModel &model() const { return builder_->model(); }
    VeskTextField *passwordField() const { return password_; }
    VeskButton *decryptButton() const { return decrypt_; }
    VeskTextView *errorLine() const { return error_; }
    BootTitle *header() const { return header_; }

protected:
    void themeChanged() override;
    void showEvent(QShowEvent *event) override;

private:
    QWidget *build();
    void refresh(const UnlockWalletViewModel &model);
    QCoro::Task<void> runDecrypt();
    void close();
    void applyLook();

    QPointer<RootRouter> router_;
    BootTitle *header_ = nullptr;
    VeskTextField *password_ = nullptr;
    VeskTextView *error_ = nullptr;
    VeskButton *decrypt_ = nullptr;
    ViewModelBuilder<UnlockWalletViewModel> *builder_ = nullptr;
    bool closed_ = false;
    bool focused_ = false;
};
