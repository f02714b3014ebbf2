/*
 * Declares the widget through which a user makes or restores a wallet. Route arguments become
 * Params through paramsFrom, and the constructor takes those together with the router and a
 * parent. The wallet state lives in a VeskCreateWalletViewModel reached through builder_, while
 * the page itself keeps the current screen and pointers to its widgets. refresh receives the model
 * as const, so it can read that state but not change it.
 */
#pragma once

#include "ui/pages/wallet/VeskCreateWalletViewModel.h"
#include "ui/routing/RouteValue.h"
#include "ui/routing/ShellRouteArgs.h"
#include "ui/viewmodels/ModelBinding.h"

#include <QPointer>
#include <QWidget>

class BootTitle;
class QStackedWidget;
class QVBoxLayout;
class RootRouter;
class VeskAppBar;
class VeskButton;
class VeskCollapsible;
class VeskTappable;
class VeskTextField;
class VeskTextView;
class WalletKindCards;
class WelcomeTile;

// The onboarding page: a first or further wallet, from a phrase the daemon
// generates or one the user pastes. Three screens (initial, restore,
// success); the derivation section and its two inputs are shared by the
// first two. No phrase is ever shown.
class VeskCreateWalletPage : public QWidget {
    Q_OBJECT
public:
    struct Params {
        QString appName = QStringLiteral("Cravel");
        SharedCallback onWalletCreated;
        ViewBuilder additionalRestoreOptionsBuilder;
        WelcomeScreen initialScreen = WelcomeScreen::initial;
        RouteValue homeRoute;
    };
    static Params paramsFrom(const VeskCreateWalletRouteArgs &args);

    VeskCreateWalletPage(Params params, RootRouter *router, QWidget *parent = nullptr);

    // Dereferences builder_, which starts as null, so it must not be called before the constructor
    // has set builder_.
    VeskCreateWalletViewModel &model() const { return builder_->model(); }
    WelcomeScreen currentScreen() const { return current_; }
    void setScreen(WelcomeScreen screen);

    BootTitle *initialTitle() const { return initialTitle_; }
    VeskButton *appBarBack() const;
    VeskTappable *createTile() const { return createTap_; }
    WelcomeTile *createTileFace() const { return createFace_; }
    VeskTappable *pasteTile() const { return pasteTap_; }
    WalletKindCards *initialCards() const { return initialCards_; }
    WalletKindCards *restoreCards() const { return restoreCards_; }
    VeskTextField *seedField() const { return seed_; }
    VeskTextField *passphraseField() const { return passphrase_; }
    VeskButton *passphraseToggle() const { return showPassphrase_; }
    VeskTextField *accountField() const { return account_; }
    VeskTextField *pathField() const { return path_; }
    VeskCollapsible *derivation() const { return derivation_; }
    VeskTextView *initialError() const { return initialError_; }
    VeskTextView *restoreError() const { return restoreError_; }
    VeskButton *backButton() const { return back_; }
    VeskButton *restoreButton() const { return restore_; }
    VeskButton *continueButton() const { return continue_; }

private:
    QWidget *build();
    QWidget *buildInitial();
    QWidget *buildRestore();
    QWidget *buildSuccess();
    VeskTextView *errorLine(const QString &name);
    QWidget *buildDerivation();
    void refresh(const VeskCreateWalletViewModel &model);
    void showBackButton(const VeskCreateWalletViewModel &m);
    void revealRestoreError();
    // Carries the account index as text; the view model's resolvedAccountIndex turns it into a
    // number, so nothing needs parsing on this side.
    WalletDerivationInput derivationInput() const;
    void runCreate();
    QCoro::Task<void> runRestore();
    QCoro::Task<void> handleContinue();
    void handleRestoreBack();
    bool canPop() const;
    void popSelf();

    Params params_;
    // A QPointer becomes null when the router is destroyed, so test it before use, above all after
    // a co_await.
    QPointer<RootRouter> router_;
    // Has no default value here, unlike the other plain members: the constructor has to set it.
    WelcomeScreen current_;
    bool screenChanged_ = false;

    VeskAppBar *appBar_ = nullptr;
    QStackedWidget *screens_ = nullptr;
    BootTitle *initialTitle_ = nullptr;
    WalletKindCards *initialCards_ = nullptr;
    WalletKindCards *restoreCards_ = nullptr;
    WelcomeTile *createFace_ = nullptr;
    VeskTappable *createTap_ = nullptr;
    WelcomeTile *pasteFace_ = nullptr;
    VeskTappable *pasteTap_ = nullptr;
    VeskTextView *initialError_ = nullptr;
    VeskTextView *restoreError_ = nullptr;
    // A default-constructed handle refers to no connection, and disconnecting it does nothing but
    // return false.
    QMetaObject::Connection revealOnGrowth_;
    // A QWidget has one parent at a time, so the single derivation section can sit in only one of
    // these two slots; showing it in the other means moving it.
    QVBoxLayout *initialDerivationSlot_ = nullptr;
    QVBoxLayout *restoreDerivationSlot_ = nullptr;
    VeskCollapsible *derivation_ = nullptr;
    VeskTextField *seed_ = nullptr;
    VeskTextField *passphrase_ = nullptr;
    VeskButton *showPassphrase_ = nullptr;
    VeskTextField *account_ = nullptr;
    VeskTextField *path_ = nullptr;
    VeskButton *back_ = nullptr;
    VeskButton *restore_ = nullptr;
    VeskButton *continue_ = nullptr;
    ViewModelBuilder<VeskCreateWalletViewModel> *builder_ = nullptr;
};
