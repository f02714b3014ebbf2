/*
 * Creates or restores a wallet on three screens in one stack: the first choice, the seed phrase
 * form and a success message. Taps and buttons start work on the view model, whose changes come
 * back through refresh(), which updates the first two screens together. setScreen() is the one way
 * to switch screens, and it also moves the shared derivation section and updates the back arrow.
 * Coroutines hold the page or the router by QPointer, since either may go while they wait. The
 * page is left through the router, or by the caller's callback on Continue.
 */
#include "ui/pages/wallet/VeskCreateWalletPage.h"

#include "core/utils/Async.h"
#include "ui/pages/wallet/BootTitle.h"
#include "ui/pages/wallet/CentredColumn.h"
#include "ui/pages/wallet/WalletKindCards.h"
#include "ui/pages/wallet/WelcomeTile.h"
#include "ui/routing/RootRouter.h"
#include "ui/theme/VeskColor.h"
#include "ui/widgets/buttons/VeskButton.h"
#include "ui/widgets/buttons/VeskTappable.h"
#include "ui/widgets/containers/VeskCollapsible.h"
#include "ui/widgets/core/VeskAccessible.h"
#include "ui/widgets/core/VeskAppBar.h"
#include "ui/widgets/core/VeskScaffold.h"
#include "ui/widgets/core/VeskSvgView.h"
#include "ui/widgets/core/VeskText.h"
#include "ui/widgets/core/VeskTextView.h"
#include "ui/widgets/inputs/VeskTextField.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int kInitialWidth = 560;
constexpr int kWideWidth = 800;
const QColor kSuccessGreen = veskHealthyGreen();

QString initialSubtitle(bool existing, const QString &appName) {
    return existing ? QStringLiteral("Runs alongside your existing wallets. Nothing you already have is touched.")
                    : QStringLiteral("Pick where ") + appName +
                          QStringLiteral(" reads chain data from. The seed phrase is the same either way.");
}

} // namespace

VeskCreateWalletPage::Params VeskCreateWalletPage::paramsFrom(const VeskCreateWalletRouteArgs &args) {
    Params p;
    p.appName = args.appName;
    p.onWalletCreated = args.onWalletCreated;
    p.additionalRestoreOptionsBuilder = args.additionalRestoreOptionsBuilder;
    p.initialScreen = args.initialScreen;
    p.homeRoute = args.homeRoute;
    return p;
}

// current_ is read from params_, as the argument has been moved from by then, so params_ must be
// declared before it. The screens are built first because setScreen() needs the stack, the slots
// and the derivation section.
VeskCreateWalletPage::VeskCreateWalletPage(Params params, RootRouter *router, QWidget *parent)
    : QWidget(parent), params_(std::move(params)), router_(router), current_(params_.initialScreen) {
    setObjectName(QStringLiteral("VeskCreateWalletPage"));
    QWidget *content = build();
    // The arrow's visibility depends on the model and the screen, not on the router, so the press
    // itself asks whether there is a page to go back to.
    appBar_ = new VeskAppBar(VeskText::secondary12(QString()), [this] {
        if (canPop()) popSelf();
    });
    if (appBar_->backButton()) appBar_->backButton()->setAccessibleName(QStringLiteral("Back"));
    auto *body = new QWidget;
    auto *scaffold = new VeskScaffold(body, &VeskColor::background, appBar_);
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(scaffold);
    setScreen(current_);
    screenChanged_ = false;
    // Bound once the app bar and the screen are set: the render shows the back arrow for them.
    builder_ =
        hostModel<VeskCreateWalletViewModel>(body, {.build = [content](VeskCreateWalletViewModel &) { return content; },
                                                    .render = [this](VeskCreateWalletViewModel &m) { refresh(m); }});
    // Started only once the model is bound, and not awaited, as a constructor cannot suspend:
    // refresh() picks the answer up from hasExistingWallet().
    detach(model().checkExistingWallet(), "VeskCreateWalletPage.checkExistingWallet");
}

VeskButton *VeskCreateWalletPage::appBarBack() const { return appBar_ ? appBar_->backButton() : nullptr; }

QWidget *VeskCreateWalletPage::build() {
    screens_ = new QStackedWidget;
    // The shared section is built once and moved to the screen shown.
    derivation_ = static_cast<VeskCollapsible *>(buildDerivation());
    // setScreen() uses the value of WelcomeScreen as the stack index, so the screens must be added
    // in the enum's order.
    screens_->addWidget(buildInitial());
    screens_->addWidget(buildRestore());
    screens_->addWidget(buildSuccess());
    return screens_;
}

VeskTextView *VeskCreateWalletPage::errorLine(const QString &name) {
    VeskTextOptions o;
    o.ellipsis = false;
    auto *line = VeskText::primary13(QString(), o);
    line->setObjectName(name);
    VeskTextStyle s = line->textStyle();
    s.role = &VeskColor::error;
    line->setTextStyle(s);
    line->hide();
    return line;
}

// Must return the VeskCollapsible itself: build() casts the result back to that type without a
// check.
QWidget *VeskCreateWalletPage::buildDerivation() {
    auto *trigger = new QWidget;
    auto *row = new QHBoxLayout(trigger);
    row->setContentsMargins(0, 8, 0, 8);
    row->setSpacing(6);
    VeskTextOptions bold;
    bold.bold = true;
    row->addWidget(VeskText::primary13(QStringLiteral("Advanced derivation"), bold));
    row->addWidget(VeskText::secondary13(QStringLiteral("(optional)")));
    row->addStretch(1);

    auto *body = new QWidget;
    auto *col = new QVBoxLayout(body);
    col->setContentsMargins(0, 4, 0, 4);
    col->setSpacing(8);
    VeskTextFieldOptions a;
    a.hintText = QStringLiteral("Account index (default 0)");
    a.type = TextFieldType::number;
    a.maxLines = 1;
    account_ = new VeskTextField(a);
    account_->setObjectName(QStringLiteral("derivationAccount"));
    col->addWidget(account_);
    VeskTextFieldOptions p;
    p.hintText = QStringLiteral("Full account path, e.g. m/84'/0'/0' (overrides account)");
    p.maxLines = 1;
    path_ = new VeskTextField(p);
    path_->setObjectName(QStringLiteral("derivationPath"));
    col->addWidget(path_);

    auto *section = new VeskCollapsible(trigger, body);
    section->setObjectName(QStringLiteral("derivationSection"));
    return section;
}

QWidget *VeskCreateWalletPage::buildInitial() {
    auto *content = new QWidget;
    auto *col = new QVBoxLayout(content);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(16);
    // The wording for a first wallet; refresh() replaces it when the model reports an existing
    // one.
    initialTitle_ = new BootTitle(QStringLiteral("Set up your wallet"), initialSubtitle(false, params_.appName));
    col->addWidget(initialTitle_);
    // The choice lives in the model, not in the cards: this group and the restore screen's both
    // call select(), and refresh() gives both the same selection, so a choice carries over between
    // the screens.
    initialCards_ = new WalletKindCards([this](InitialWalletProvider k) { model().select(k); }, content);
    initialCards_->setObjectName(QStringLiteral("initialWalletKinds"));
    col->addWidget(initialCards_);

    auto *tiles = new QHBoxLayout;
    tiles->setSpacing(16);
    // A tile is two objects: the face, which refresh() relabels and dims, and the tappable around
    // it, which holds the action and the accessible name. A changed label must go to both.
    createFace_ = new WelcomeTile(QStringLiteral("Create a new wallet"),
                                  QStringLiteral("Generates a fresh 12-word seed phrase"), true);
    createTap_ = new VeskTappable(
        createFace_, [this] { runCreate(); }, VeskRadius::regular);
    createTap_->setObjectName(QStringLiteral("createTile"));
    createTap_->setAccessibleName(QStringLiteral("Create a new wallet"));
    pasteFace_ = new WelcomeTile(QStringLiteral("Paste a seed phrase"),
                                 QStringLiteral("Import an existing 12 or 24-word mnemonic"), false);
    pasteTap_ = new VeskTappable(
        pasteFace_, [this] { setScreen(WelcomeScreen::restore); }, VeskRadius::regular);
    pasteTap_->setObjectName(QStringLiteral("pasteTile"));
    pasteTap_->setAccessibleName(QStringLiteral("Paste a seed phrase"));
    tiles->addWidget(createTap_, 1);
    tiles->addWidget(pasteTap_, 1);
    col->addLayout(tiles);

    initialError_ = errorLine(QStringLiteral("initialError"));
    col->addWidget(initialError_);
    initialDerivationSlot_ = new QVBoxLayout;
    col->addLayout(initialDerivationSlot_);
    col->addStretch(1);
    return centredScrollColumn(content, kInitialWidth);
}

QWidget *VeskCreateWalletPage::buildRestore() {
    auto *content = new QWidget;
    auto *col = new QVBoxLayout(content);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(16);
    col->addWidget(new BootTitle(QStringLiteral("Paste your seed phrase"),
                                 QStringLiteral("Restores your mainchain wallet and every sidechain wallet from a "
                                                "seed phrase, local wallet backup, or backup file.")));
    restoreCards_ = new WalletKindCards([this](InitialWalletProvider k) { model().select(k); }, content);
    restoreCards_->setObjectName(QStringLiteral("restoreWalletKinds"));
    col->addWidget(restoreCards_);

    VeskTextFieldOptions s;
    s.hintText = QStringLiteral("Paste your seed phrase — 12 or 24 words, separated by spaces");
    s.minLines = 3;
    s.maxLines = 3;
    s.monospace = true;
    s.onChanged = [this](const QString &) { model().clearError(); };
    seed_ = new VeskTextField(s);
    seed_->setObjectName(QStringLiteral("seedPhrase"));
    // A seed phrase is words, not machine text: never split one across lines.
    // Wrapping at word boundaries only still lays a long unbroken paste out in
    // one pass (it runs on past the edge instead).
    seed_->textEdit()->setWordWrapMode(QTextOption::WordWrap);
    col->addWidget(seed_);

    // The passphrase is a secret: hidden until the user shows it.
    VeskButtonOptions t;
    t.variant = ButtonVariant::link;
    t.small = true;
    // The button is made before the field that carries it as its suffix. That works because the
    // handler reads passphrase_ and showPassphrase_ at the press, when both are set.
    showPassphrase_ =
        new VeskButton(QStringLiteral("Show"), VeskButton::sync([this] {
                           QLineEdit *edit = passphrase_->lineEdit();
                           if (!edit) return;
                           // The state before the press: a hidden passphrase is shown now, so the
                           // label turns to Hide, naming what the next press does.
                           const bool hidden = edit->echoMode() == QLineEdit::Password;
                           edit->setEchoMode(hidden ? QLineEdit::Normal : QLineEdit::Password);
                           showPassphrase_->setLabel(hidden ? QStringLiteral("Hide") : QStringLiteral("Show"));
                           showPassphrase_->setAccessibleName(hidden ? QStringLiteral("Hide passphrase")
                                                                     : QStringLiteral("Show passphrase"));
                       }),
                       t);
    showPassphrase_->setObjectName(QStringLiteral("passphraseToggle"));
    showPassphrase_->setAccessibleName(QStringLiteral("Show passphrase"));
    VeskTextFieldOptions p;
    p.hintText = QStringLiteral("Optional passphrase");
    p.obscureText = true;
    p.maxLines = 1;
    p.suffix = showPassphrase_;
    p.onChanged = [this](const QString &) { model().clearError(); };
    passphrase_ = new VeskTextField(p);
    passphrase_->setObjectName(QStringLiteral("passphrase"));
    col->addWidget(passphrase_);

    restoreDerivationSlot_ = new QVBoxLayout;
    col->addLayout(restoreDerivationSlot_);
    if (params_.additionalRestoreOptionsBuilder) {
        if (QWidget *panel = params_.additionalRestoreOptionsBuilder(content)) col->addWidget(panel);
    }
    restoreError_ = errorLine(QStringLiteral("restoreError"));
    col->addWidget(restoreError_);

    auto *buttons = new QHBoxLayout;
    VeskButtonOptions secondary;
    secondary.variant = ButtonVariant::secondary;
    back_ = new VeskButton(QStringLiteral("← Back"), VeskButton::sync([this] { handleRestoreBack(); }), secondary);
    back_->setObjectName(QStringLiteral("restoreBack"));
    restore_ = new VeskButton(QStringLiteral("Restore"), [this] { return runRestore(); });
    restore_->setObjectName(QStringLiteral("restoreButton"));
    restore_->setLoadingLabel(QStringLiteral("Restoring your wallet"));
    buttons->addWidget(back_);
    buttons->addStretch(1);
    buttons->addWidget(restore_);
    col->addLayout(buttons);
    col->addStretch(1);
    return centredScrollColumn(content, kWideWidth);
}

QWidget *VeskCreateWalletPage::buildSuccess() {
    auto *content = new QWidget;
    auto *col = new QVBoxLayout(content);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(16);
    col->addWidget(new BootTitle(QStringLiteral("Wallet Created"),
                                 QStringLiteral("Your wallet was created successfully. You can now continue.")));
    auto *icon = new VeskSvgView(VeskSvgAsset::circleCheck, kSuccessGreen, false, QSizeF(64, 64));
    icon->setObjectName(QStringLiteral("successIcon"));
    col->addWidget(icon, 0, Qt::AlignHCenter);
    col->addStretch(1);
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    continue_ = new VeskButton(QStringLiteral("Continue"), [this] { return handleContinue(); });
    continue_->setObjectName(QStringLiteral("continueButton"));
    row->addWidget(continue_);
    col->addLayout(row);
    return centredScrollColumn(content, kWideWidth);
}

// Adding the derivation section to a slot takes it out of the one it was in, so an account or path
// typed on one screen is still there on the other. The success screen has no slot and leaves the
// section where it was.
void VeskCreateWalletPage::setScreen(WelcomeScreen screen) {
    // Stays set even when the page comes back to its first screen: handleRestoreBack() needs to
    // know whether it ever left it.
    if (screen != current_) screenChanged_ = true;
    current_ = screen;
    if (screen == WelcomeScreen::initial) initialDerivationSlot_->addWidget(derivation_);
    if (screen == WelcomeScreen::restore) restoreDerivationSlot_->addWidget(derivation_);
    screens_->setCurrentIndex(int(screen));
    // Not yet bound in the constructor's call; the first render sets the arrow then.
    if (builder_) showBackButton(model());
    // Only the restore screen has a field to start typing in. While the page is not visible, as in
    // the constructor, the focus is left alone.
    QWidget *focus = screen == WelcomeScreen::restore ? seed_->editor() : nullptr;
    if (focus && isVisible()) focus->setFocus(Qt::OtherFocusReason);
}

void VeskCreateWalletPage::showBackButton(const VeskCreateWalletViewModel &m) {
    VeskButton *back = appBarBack();
    if (!back) return;
    // Opened on restore beside an existing wallet, the page shows the arrow there. Reached from
    // the initial screen, restore shows none, and its own Back button leads to the initial screen.
    // With no existing wallet there is no arrow on any screen.
    const bool shown =
        m.hasExistingWallet() && (current_ == WelcomeScreen::initial || current_ == params_.initialScreen);
    back->setVisible(shown);
}

void VeskCreateWalletPage::refresh(const VeskCreateWalletViewModel &m) {
    const bool existing = m.hasExistingWallet();
    initialTitle_->setTexts(existing ? QStringLiteral("Add a wallet") : QStringLiteral("Set up your wallet"),
                            initialSubtitle(existing, params_.appName));
    const QList<InitialWalletProvider> kinds = m.availableProviders();
    initialCards_->refresh(kinds, m.selected());
    restoreCards_->refresh(kinds, m.selected());

    // Either state blocks both tiles, while the Restore button below follows connecting() alone.
    // In the label, connecting wins when both are set.
    const bool busy = m.generating() || m.connecting();
    const QString createLabel = m.connecting()   ? QStringLiteral("Connecting to dorvaned…")
                                : m.generating() ? QStringLiteral("Generating your wallet")
                                                 : QStringLiteral("Create a new wallet");
    createFace_->setLabel(createLabel);
    createFace_->setBusy(busy);
    // A screen reader hears what the tile says as it changes, and that it is busy.
    VeskAccessible::setName(createTap_, createLabel);
    createTap_->setAccessibleBusy(busy);
    createFace_->setDimmed(busy);
    // Busy, the tile keeps the focus its press left on it and ignores
    // presses, as a busy button does: the focus then goes once, to the
    // next screen, not first to the tile's neighbour.
    createTap_->setOnTap(busy ? [] {} : std::function<void()>([this] { runCreate(); }));
    pasteFace_->setDimmed(busy);
    pasteTap_->setOnTap(busy ? std::function<void()>() : [this] { setScreen(WelcomeScreen::restore); });

    // Worked out before the loop below overwrites the old text it compares with. The same message
    // still showing is not new, so a redraw does not scroll the page again. isHidden() asks for
    // the line's own state; isVisible() would also be false while another screen is in front.
    const bool newError = m.error() && (restoreError_->isHidden() || restoreError_->text() != *m.error());
    for (VeskTextView *line : {initialError_, restoreError_}) {
        line->setText(m.error().value_or(QString()));
        line->setVisible(m.error().has_value());
    }
    // The line pushes the buttons under it down, past the window's edge when
    // the person had scrolled to them: both come back into view.
    if (newError && current_ == WelcomeScreen::restore)
        QTimer::singleShot(0, this, [self = QPointer<VeskCreateWalletPage>(this)] {
            if (self) self->revealRestoreError();
        });
    restore_->setLoadingLabel(m.connecting() ? QStringLiteral("Connecting to dorvaned…")
                                             : QStringLiteral("Restoring your wallet"));
    restore_->setLoading(m.connecting());
    restore_->setButtonDisabled(m.connecting());
    showBackButton(m);
}

void VeskCreateWalletPage::revealRestoreError() {
    // Where the line has pushed the buttons, not where they were: the layouts
    // it set off may not all have run yet on a busy machine.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    // Climbs from the button to the nearest scroll area and stops there; with none around it,
    // nothing happens.
    for (QWidget *w = restore_->parentWidget(); w; w = w->parentWidget()) {
        if (auto *scroll = qobject_cast<QScrollArea *>(w)) {
            const auto reveal = [this, scroll] {
                // The button first, the error last: in a window too low for both, the later call
                // wins and the error is what stays in view.
                scroll->ensureWidgetVisible(restore_, 0, 24);
                scroll->ensureWidgetVisible(restoreError_, 0, 8);
            };
            reveal();
            // A text line learns its height for the width it is given only in
            // a later layout pass, which may come after this one: while the
            // error shows, each growth of the page brings them back again. The
            // person's own scrolling changes no range, so it is left alone.
            QObject::disconnect(revealOnGrowth_);
            revealOnGrowth_ = connect(scroll->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this, reveal] {
                if (current_ == WelcomeScreen::restore && restoreError_->isVisible()) reveal();
                else QObject::disconnect(revealOnGrowth_);
            });
            return;
        }
    }
}

WalletDerivationInput VeskCreateWalletPage::derivationInput() const { return {account_->text(), path_->text()}; }

namespace {

// A free function, because a coroutine copies its parameters into its own frame, where they
// outlive the caller; a lambda's captures would go with the lambda. When create() returns false
// the screen stays as it is.
QCoro::Task<void> createThenShowSuccess(QPointer<VeskCreateWalletPage> page, WalletDerivationInput derivation) {
    const bool made = co_await page->model().create(std::move(derivation));
    if (page && made) page->setScreen(WelcomeScreen::success);
}

} // namespace

void VeskCreateWalletPage::runCreate() {
    detach(createThenShowSuccess(QPointer<VeskCreateWalletPage>(this), derivationInput()),
           "VeskCreateWalletPage.create");
}

QCoro::Task<void> VeskCreateWalletPage::runRestore() {
    QPointer<VeskCreateWalletPage> self(this);
    const bool made = co_await model().restore(seed_->text(), passphrase_->text(), derivationInput());
    if (self && made) self->setScreen(WelcomeScreen::success);
}

// Opened on the initial screen, restore differs from it, so Back returns there. Opened straight on
// restore and never switched, there is no earlier screen, so the page itself is popped, if another
// lies under it. Once the page has switched screens, Back leads to the initial screen in both
// cases.
void VeskCreateWalletPage::handleRestoreBack() {
    if (current_ != params_.initialScreen || screenChanged_) setScreen(WelcomeScreen::initial);
    else if (canPop()) popSelf();
}

// More than one entry, so that removing this page leaves another to show. popSelf() does not check
// this itself: its callers ask here first.
bool VeskCreateWalletPage::canPop() const { return router_ && router_->stack().size() > 1; }

void VeskCreateWalletPage::popSelf() {
    if (router_) router_->removePage(this);
}

// Takes the first way out that applies: the caller's callback, which then has sole charge of what
// follows, the page underneath, or the home route when this page is the last one.
QCoro::Task<void> VeskCreateWalletPage::handleContinue() {
    if (params_.onWalletCreated && *params_.onWalletCreated) {
        (*params_.onWalletCreated)();
        co_return;
    }
    if (canPop()) {
        popSelf();
        co_return;
    }
    // Held locally because this page may be gone after the navigation: from there on only the
    // local pointer is used, no member.
    QPointer<RootRouter> router = router_;
    if (!router) co_return;
    // The home route alone: placed on top, then everything below it goes.
    const bool shown = co_await router->navigate(params_.homeRoute);
    // If the home route was not shown, the stack must stay, or the loop could take away the page
    // still in use. Otherwise it removes entries from the bottom: this page with home on top makes
    // two, the page goes, and home is left.
    if (!router || !shown) co_return;
    while (router->stack().size() > 1) router->removeEntry(router->stack().front().id);
}
