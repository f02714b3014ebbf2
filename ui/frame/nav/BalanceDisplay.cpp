/*
 * Shows a wallet's confirmed, unconfirmed and maturing balances in a row, with a button that
 * fetches them again. BottomNavBalance hosts a view model builder whose render callback creates
 * the child widgets once and then passes the model's values to BalanceDisplay through set.
 * BalanceDisplay keeps these values and lays them out in apply, which also runs when a resize or
 * theme change switches between the compact and the wide form. BalanceRefreshButton does not go
 * through the model: it calls the services from the locator and shows a spinner while they work.
 */
#include "ui/frame/nav/BalanceDisplay.h"

#include "core/formats/BitcoinFormatting.h"
#include "core/providers/chain/BalanceProvider.h"
#include "core/providers/chain/SidechainTransactionsProvider.h"
#include "core/rpcs/clients/OrchestratorRPC.h"
#include "core/utils/Async.h"
#include "core/utils/LogFailure.h"
#include "core/utils/ServiceLocator.h"
#include "ui/frame/nav/BalanceDisplayViewModel.h"
#include "ui/frame/nav/BottomNavIndicators.h"
#include "ui/style/VeskStyleValues.h"
#include "ui/theme/VeskColor.h"
#include "ui/theme/VeskContrast.h"
#include "ui/viewmodels/ViewModelBuilder.h"
#include "ui/widgets/buttons/VeskTappable.h"
#include "ui/widgets/core/VeskSvgView.h"
#include "ui/widgets/core/VeskText.h"
#include "ui/widgets/loaders/VeskCircularProgressIndicator.h"
#include "ui/widgets/loaders/VeskSkeletonizer.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPointer>
#include <algorithm>

namespace {
constexpr QRgb kGreen = kVeskHealthyGreen;
constexpr QRgb kOrange = 0xFFF7931E;

// A divider, an icon and a text, 8 apart.
QWidget *item(QWidget *icon, VeskTextView *text, bool divider) {
    auto *w = new QWidget;
    auto *row = new QHBoxLayout(w);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    if (divider) row->addWidget(new DividerDot);
    row->addWidget(icon);
    row->addSpacing(8);
    row->addWidget(text);
    return w;
}
} // namespace

BalanceDisplay::BalanceDisplay(std::function<void()> onTap, QWidget *parent)
    : VeskWidget(parent), onTap_(std::move(onTap)) {
    setObjectName(QStringLiteral("balanceDisplay"));
    setKeyActivation(VeskKeys::spaceAndEnter);
    setCursor(Qt::PointingHandCursor);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    confirmedText_ = VeskText::secondary12(QString());
    // The skeleton wraps only the text, so the coin icon beside it is not part of the syncing
    // state. This is also why the row is put together here and not by item, which takes a bare
    // text.
    skeleton_ = new VeskSkeletonizer(confirmedText_, QStringLiteral("Syncing wallet.."), false);
    auto *confirmedRow = new QWidget;
    auto *cr = new QHBoxLayout(confirmedRow);
    cr->setContentsMargins(0, 0, 0, 0);
    cr->setSpacing(8);
    cr->addWidget(new VeskSvgView(VeskSvgAsset::iconCoins, QColor::fromRgba(kGreen), false, QSizeF(12, 12)));
    cr->addWidget(skeleton_);
    confirmed_ = confirmedRow;
    confirmed_->setObjectName(QStringLiteral("balanceConfirmed"));
    row->addWidget(confirmed_);

    unconfirmedText_ = VeskText::secondary12(QString());
    unconfirmed_ =
        item(new VeskSvgView(VeskSvgAsset::iconCoins, std::nullopt, true, QSizeF(12, 12)), unconfirmedText_, true);
    unconfirmed_->setObjectName(QStringLiteral("balanceUnconfirmed"));
    unconfirmed_->setToolTip(QStringLiteral("Unconfirmed balance"));
    row->addWidget(unconfirmed_);

    VeskTextOptions orange;
    orange.color = QColor::fromRgba(kOrange);
    maturingText_ = VeskText::secondary12(QString(), orange);
    maturing_ = item(new VeskSvgView(VeskSvgAsset::hourglass, QColor::fromRgba(kOrange), false, QSizeF(12, 12)),
                     maturingText_, true);
    maturing_->setObjectName(QStringLiteral("balanceMaturing"));
    maturing_->setToolTip(QStringLiteral("Maturing balance"));
    row->addWidget(maturing_);

    applyMaturingColour();
    // Amounts are read whole: on a bar short of room they keep their one
    // line, and the connection status beside them gives way (cut, its whole
    // text in its tooltip).
    for (VeskTextView *amount : {confirmedText_, unconfirmedText_, maturingText_})
        amount->setSizePolicy(QSizePolicy::Fixed, amount->sizePolicy().verticalPolicy());
    // Runs last, since it touches all three amounts. The widget may not be in its final window
    // yet; resizeEvent asks compactNow again and applies anew if the answer has changed.
    apply();
}

void BalanceDisplay::themeChanged() {
    VeskWidget::themeChanged();
    applyMaturingColour();
    // The text scale is part of compactNow, so a theme change can switch the form even though the
    // window keeps its width.
    if (compactNow() != compact_) apply();
}

bool BalanceDisplay::compactNow() const {
    // Larger text needs the room of a wider window: at 200 % the bar of a
    // 1200 px window holds what a 600 px one does at 100 %.
    return VeskStyleValues::compactBars(window()->width() / std::max<qreal>(1, textScale()));
}

void BalanceDisplay::applyMaturingColour() {
    // The orange of the maturing amount, shaded in its own hue where it would
    // read under 4.5:1 (its hourglass under 3:1) on the bar of a light look.
    if (!maturingText_) return;
    const VeskColor &c = theme().colors();
    VeskTextStyle s = maturingText_->textStyle();
    s.role = nullptr;
    // The search starts from the fixed orange each time and not from the colour now set, so
    // repeated theme changes do not drift away from it. The shade has to hold on both the
    // background and the surface colour.
    s.color =
        VeskContrast::nearestShadeOnAll(QColor::fromRgba(kOrange), {c.background, c.surface}, VeskContrast::kText);
    maturingText_->setTextStyle(s);
    if (auto *icon = maturing_->findChild<VeskSvgView *>())
        icon->setColor(VeskContrast::nearestShadeOnAll(QColor::fromRgba(kOrange), {c.background, c.surface},
                                                       VeskContrast::kNonText));
}

QString BalanceDisplay::accessibleText() const {
    // Every amount it shows, each with the words of its tooltip.
    QStringList amounts{confirmed_->toolTip() + QStringLiteral(": ") + confirmedText()};
    // isHidden tells whether apply hid the amount itself. isVisible would also be false while a
    // parent is not shown, and the amount would then be left out. After a failed read both extra
    // amounts are hidden, so only the error and the "-" remain.
    if (!unconfirmed_->isHidden()) amounts << unconfirmed_->toolTip() + QStringLiteral(": ") + unconfirmedText();
    if (!maturing_->isHidden()) amounts << maturing_->toolTip() + QStringLiteral(": ") + maturingText();
    return amounts.join(QStringLiteral(", "));
}

void BalanceDisplay::mouseReleaseEvent(QMouseEvent *event) {
    // Only a left release inside the widget counts, so dragging out before letting go cancels the
    // click. It calls the same method as the keyboard, which keeps both ways alike.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) keyActivated();
}

void BalanceDisplay::keyActivated() {
    if (onTap_) onTap_();
}

void BalanceDisplay::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    // Most resizes stay on one side of the threshold and need no new texts; comparing with
    // compact_ skips them.
    if (compactNow() != compact_) apply();
}

void BalanceDisplay::set(const Values &values) {
    // The values are kept so that apply can run again after a resize or theme change without
    // asking the model.
    values_ = values;
    apply();
}

QString BalanceDisplay::confirmedText() const { return confirmedText_->text(); }
QString BalanceDisplay::unconfirmedText() const { return unconfirmedText_->text(); }
QString BalanceDisplay::maturingText() const { return maturingText_->text(); }

void BalanceDisplay::apply() {
    // Recorded on each run, so resizeEvent and themeChanged compare against the form that is on
    // screen.
    compact_ = compactNow();
    const Values &v = values_;
    const bool failed = v.readError.has_value();
    std::optional<QString> usd;
    // After a failed read the dollar value is dropped here, which keeps it out of both the tooltip
    // and the text below.
    if (v.usdBalance && !failed) usd = formatUsd(*v.usdBalance);

    QString tooltip = QStringLiteral("Confirmed balance");
    if (failed) tooltip = QStringLiteral("Could not read the balance: ") + *v.readError;
    else if (compact_ && usd) tooltip = QStringLiteral("Confirmed balance (") + *usd + QLatin1Char(')');
    confirmed_->setToolTip(tooltip);
    QString text = formatBitcoin(v.balance);
    // A dash replaces the amount after a failed read, so that the number held in the values is not
    // taken for the real balance.
    if (failed) text = QStringLiteral("-");
    else if (!compact_ && usd) text += QStringLiteral(" (") + *usd + QLatin1Char(')');
    if (confirmedText_->text() != text) confirmedText_->setText(text);
    skeleton_->setSkeletonEnabled(v.balanceSyncing);

    // Pending money shows by itself once it is above zero; with showUnconfirmed set, a zero amount
    // shows too. The maturing amount has no such switch and appears only above zero.
    unconfirmed_->setVisible(!failed && (v.showUnconfirmed || v.pendingBalance > 0));
    unconfirmedText_->setText(formatBitcoin(v.pendingBalance));
    maturing_->setVisible(!failed && v.maturingBalance > 0);
    // The compact form drops the word "maturing"; the hourglass and the tooltip still tell what
    // the amount is.
    maturingText_->setText(compact_ ? formatBitcoin(v.maturingBalance)
                                    : formatBitcoin(v.maturingBalance) + QStringLiteral(" maturing"));
}

BalanceRefreshButton::BalanceRefreshButton(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("balanceRefreshButton"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(4, 0, 4, 0);
    auto *spinner = new VeskCircularProgressIndicator(2.0);
    spinner->setFixedSize(12, 12);
    spinner_ = spinner;
    row->addWidget(spinner_);
    auto *icon = new VeskSvgView(VeskSvgAsset::iconRestart, std::nullopt, true, QSizeF(14, 14));
    icon->setTintRole(&VeskColor::textSecondary);
    button_ =
        new VeskTappable(icon, [this] { detach(refresh(), logFailure(QStringLiteral("Refreshing the balance"))); });
    button_->setToolTip(QStringLiteral("Refresh balance"));
    button_->setAccessibleName(QStringLiteral("Refresh balance"));
    button_->setObjectName(QStringLiteral("balanceRefresh"));
    row->addWidget(button_);
    apply();
}

// Exactly one of the two is shown, depending on refreshing_, so this has to be called after each
// change of that flag.
void BalanceRefreshButton::apply() {
    spinner_->setVisible(refreshing_);
    button_->setVisible(!refreshing_);
}

QCoro::Task<void> BalanceRefreshButton::refresh() {
    // The flag is set before the first wait, so a second call made while one is running returns at
    // once instead of starting another round of requests.
    if (refreshing_) co_return;
    refreshing_ = true;
    apply();
    QPointer<BalanceRefreshButton> self(this);
    std::exception_ptr failure;
    try {
        // With a transactions provider registered, its fetch comes first; otherwise the wallet is
        // rescanned. The balance is fetched only after that step has finished, and not at all if
        // it throws.
        if (const auto transactions = locator().maybeGet<SidechainTransactionsProvider>()) {
            co_await transactions->fetch();
        } else {
            const auto orchestrator = locator().get<OrchestratorRPC>();
            co_await orchestrator->wallet.rescanWallet();
        }
        const auto balances = locator().get<BalanceProvider>();
        co_await balances->fetch();
    } catch (...) {
        // The exception is held back so that the button is reset on success and failure alike.
        // Without the reset the spinner would stay and the check at the top would turn down later
        // refreshes.
        failure = std::current_exception();
    }
    // The button may have been destroyed during the waits, so members are touched only through
    // self.
    if (self) {
        self->refreshing_ = false;
        self->apply();
    }
    // The caller logs it; nothing is shown.
    if (failure) std::rethrow_exception(failure);
}

BottomNavBalance::BottomNavBalance(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("bottomNavBalance"));
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto render = [this](BalanceDisplayViewModel &vm, QWidget *current) -> QWidget * {
        // Only a call without a current widget builds the row and sets noWallet_, display_ and
        // refresh_. Later calls get the same widget back and just update it, which is why the
        // members can be used below.
        if (!current) {
            current = new QWidget;
            auto *row = new QHBoxLayout(current);
            row->setContentsMargins(0, 0, 0, 0);
            row->setSpacing(0);
            noWallet_ = VeskText::secondary12(QStringLiteral("No wallet"));
            noWallet_->setObjectName(QStringLiteral("balanceNoWallet"));
            row->addWidget(noWallet_);
            // The tap action holds a weak pointer to the model, so a tap after the model is gone
            // does nothing.
            QPointer<BalanceDisplayViewModel> model(&vm);
            display_ = new BalanceDisplay([model] {
                if (model) model->toggleUnconfirmed();
            });
            row->addWidget(display_);
            row->addSpacing(4);
            refresh_ = new BalanceRefreshButton;
            row->addWidget(refresh_);
        }
        const bool none = vm.noWallet();
        noWallet_->setVisible(none);
        display_->setVisible(!none);
        refresh_->setVisible(!none);
        // The values are matched by position, so their order here must follow that of
        // BalanceDisplay::Values. They are set even without a wallet, while the display is hidden.
        display_->set(BalanceDisplay::Values{vm.balance(), vm.pendingBalance(), vm.maturingBalance(),
                                             vm.balanceSyncing(), vm.showUnconfirmed(), vm.usdBalance(),
                                             vm.readError()});
        return current;
    };
    auto *builder = new ViewModelBuilder<BalanceDisplayViewModel>([] { return new BalanceDisplayViewModel; }, render);
    host_ = builder;
    outer->addWidget(builder);
}

BalanceDisplayViewModel &BottomNavBalance::model() const {
    // The cast is unchecked: host_ must remain the builder for this very view model type, as the
    // constructor sets it.
    return static_cast<ViewModelBuilder<BalanceDisplayViewModel> *>(host_)->model();
}
