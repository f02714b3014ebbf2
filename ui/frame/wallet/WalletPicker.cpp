/*
 * Fills a dropdown with the funding wallets and keeps their balances fresh. Two sources feed it:
 * the wallet reader, whose changes may start a balance load, and the balances, whose changes only
 * rebuild the entries. Both end in rebuild(), which also hides the dropdown when there are no
 * wallets. Loading begins with the first show, when the poll loop starts; until then a wallet
 * change updates just the list.
 */
#include "ui/frame/wallet/WalletPicker.h"

#include "core/formats/BitcoinFormatting.h"
#include "core/providers/chain/FundingWalletBalances.h"
#include "core/providers/chain/WalletReaderProvider.h"
#include "core/utils/Async.h"
#include "core/utils/ServiceLocator.h"
#include "ui/frame/wallet/WalletBlobAvatar.h"
#include "ui/viewmodels/PollLoop.h"
#include "ui/widgets/core/VeskText.h"

#include <QHBoxLayout>

namespace {

// Taken off the picker's width to cap a menu entry: a picker 300 px wide allows 255 px, and one
// narrower than 45 px gives 0.
constexpr int kMenuInset = 45;

} // namespace

WalletPicker::WalletPicker(std::optional<QString> selectedId, std::function<void(const QString &)> onChanged,
                           QWidget *parent)
    : QWidget(parent), reader_(locator().get<WalletReaderProvider>()),
      balances_(std::make_shared<FundingWalletBalances>()), onChanged_(std::move(onChanged)),
      selectedId_(std::move(selectedId)) {
    setObjectName(QStringLiteral("walletPicker"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    dropdown_ = new VeskDropdownButton<QString>(
        {}, selectedId_,
        [this](const QString &id) {
            // A pick is only reported. selectedId_ changes through setSelectedId() alone, so the
            // owner passes the accepted id back.
            if (onChanged_) onChanged_(id);
        },
        QStringLiteral("Select a wallet"));
    dropdown_->setObjectName(QStringLiteral("walletPickerDropdown"));
    dropdown_->setAccessibleName(QStringLiteral("Wallet"));
    layout->addWidget(dropdown_);
    connect(reader_.get(), &ChangeNotifier::changed, &guard_, [this] { onWalletsChanged(); });
    connect(balances_.get(), &ChangeNotifier::changed, &guard_, [this] { rebuild(); });
    rebuild();
}

WalletPicker::~WalletPicker() {
    // poll_ is null if the picker was never shown. Polling stops and the reader is disconnected
    // before the balances are disposed of, so neither can start another load on them.
    if (poll_) poll_->stop();
    disconnect(reader_.get(), nullptr, &guard_, nullptr);
    balances_->dispose();
}

void WalletPicker::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    // A picker that is hidden and shown again must not start a second loop.
    if (started_) return;
    started_ = true;
    // The balances' own queue keeps one reload at a time, so the loop sets no
    // limit of its own and never waits for one.
    auto call = [this]() -> QCoro::Task<void> {
        reload();
        // Makes the lambda a coroutine, which ends as soon as the load has been started.
        co_return;
    };
    poll_ = new PollLoop(call, {.periodMs = kRefreshMs, .timeLimitMs = 0}, this);
    poll_->start();
}

void WalletPicker::setSelectedId(std::optional<QString> id) {
    if (id == selectedId_) return;
    selectedId_ = std::move(id);
    dropdown_->setValue(selectedId_);
}

void WalletPicker::onWalletsChanged() {
    QStringList ids;
    for (const WalletData &w : reader_->fundingWallets()) ids << w.id;
    // The joined ids stand for the set and its order. A renamed wallet leaves the key alone and
    // costs only a rebuild; an added, removed or moved one also reloads the balances.
    const QString key = ids.join(QLatin1Char(','));
    if (key != walletIdKey_) {
        walletIdKey_ = key;
        if (started_) reload();
    }
    rebuild();
}

void WalletPicker::reload() {
    QStringList ids;
    for (const WalletData &w : reader_->fundingWallets()) ids << w.id;
    // Records which wallets this load covers, so the next change is compared with what was last
    // asked for.
    walletIdKey_ = ids.join(QLatin1Char(','));
    // Failures stay inside: a wallet that cannot be read keeps its old balance.
    detach(balances_->load(ids), QStringLiteral("funding wallet balances"));
}

// Builds a new view without a parent, from the wallet and balance known at that moment. An id no
// longer among the funding wallets gives a view with an empty name.
QWidget *WalletPicker::entryView(const QString &walletId, bool withBalance) const {
    WalletData wallet;
    for (const WalletData &w : reader_->fundingWallets())
        if (w.id == walletId) wallet = w;
    auto *view = new QWidget;
    auto *row = new QHBoxLayout(view);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(new WalletBlobAvatar(wallet.gradient), 0, Qt::AlignVCenter);
    VeskTextOptions nameOptions;
    nameOptions.maxLines = 1;
    auto *name = VeskText::primary13(wallet.name, nameOptions);
    name->setObjectName(QStringLiteral("walletPickerName"));
    row->addWidget(name, 1, Qt::AlignVCenter);
    if (withBalance) {
        // A balance not yet known leaves the label out instead of showing zero. 150,000,000 sats
        // are passed on as 1.5.
        if (const std::optional<qint64> sats = balances_->satsFor(walletId)) {
            VeskTextOptions o;
            o.monospace = true;
            o.maxLines = 1;
            auto *balance = VeskText::secondary13(formatBitcoin(double(*sats) / 100'000'000.0), o);
            balance->setObjectName(QStringLiteral("walletPickerBalance"));
            row->addWidget(balance, 0, Qt::AlignVCenter);
        }
        // The entry never runs past the menu's edge.
        view->setMaximumWidth(std::max(0, width() - kMenuInset));
    }
    return view;
}

void WalletPicker::rebuild() {
    const QList<WalletData> wallets = reader_->fundingWallets();
    QList<VeskDropdownItem<QString>> items;
    for (const WalletData &w : wallets) {
        // Copied because the closures may run after this loop, when w no longer exists.
        const QString id = w.id;
        items.append(VeskDropdownItem<QString>(
            w.name, id, [this, id] { return entryView(id, true); }, [this, id] { return entryView(id, false); }));
    }
    // The items are replaced even if only a balance changed, so that entries are built again with
    // the new figure.
    dropdown_->setItems(items);
    dropdown_->setVisible(!wallets.isEmpty());
    // sizeHint() depends on whether the dropdown is hidden, so the surrounding layout has to ask
    // again.
    updateGeometry();
}

QSize WalletPicker::sizeHint() const {
    // isHidden() tells whether the dropdown itself was switched off. isVisible() would also be
    // false while the picker's window is not yet shown, and the size would come out as zero.
    if (dropdown_->isHidden()) return QSize(0, 0);
    return dropdown_->sizeHint();
}
