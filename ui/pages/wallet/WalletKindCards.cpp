/*
 * Draws the wallet kinds as radio cards and reports which one the user picks. A tap or an arrow
 * key only calls the onSelect callback; the highlight changes when the owner answers with
 * refresh(), which passes the selected kind to the cards, their accessible state and the roving
 * focus. refresh() rebuilds the widgets only when the offered list differs, so focus and widgets
 * survive a mere change of selection. The list of tappables runs parallel to the list of shown
 * kinds, which lets an arrow move be turned into a kind by index.
 */
#include "ui/pages/wallet/WalletKindCards.h"

#include "ui/theme/VeskRadius.h"
#include "ui/widgets/buttons/VeskTappable.h"
#include "ui/widgets/core/VeskRovingFocus.h"
#include "ui/widgets/core/VeskText.h"
#include "ui/widgets/core/VeskTextView.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace {
// Both the layout and paintEvent() use these, so the text stays clear of the painted circle: its
// left margin is 12 + 16 + 10 = 38 px.
constexpr int kRadio = 16;
constexpr int kPadding = 12;
} // namespace

WalletKindCard::WalletKindCard(InitialWalletProvider kind, QWidget *parent) : VeskWidget(parent), kind_(kind) {
    const InitialWalletProviderInfo info = walletProviderInfo(kind);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(kPadding + kRadio + 10, kPadding, kPadding, kPadding);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    VeskTextOptions bold;
    bold.bold = true;
    texts->addWidget(VeskText::primary13(info.title, bold));
    VeskTextOptions wrap;
    wrap.ellipsis = false;
    texts->addWidget(VeskText::secondary12(info.description, wrap));
    row->addLayout(texts, 1);
    // Mouse events pass through to the VeskTappable wrapped around the card, which does the
    // selecting.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void WalletKindCard::setSelected(bool selected) {
    if (selected == selected_) return;
    selected_ = selected;
    update();
}

void WalletKindCard::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const VeskColor &c = theme().colors();
    const qreal width = selected_ ? 1.5 : 1.0;
    const qreal radius = veskRadius(theme().chrome(), VeskRadius::regular);
    p.setPen(QPen(selected_ ? c.primary : c.border, width));
    p.setBrush(Qt::NoBrush);
    // A pen is centred on its path, so the rectangle is inset by half the pen width, 0.75 px for
    // the selected 1.5 px border; otherwise the outer half would be clipped.
    p.drawRoundedRect(QRectF(rect()).adjusted(width / 2, width / 2, -width / 2, -width / 2), radius, radius);
    const QRectF circle(kPadding, (height() - kRadio) / 2.0, kRadio, kRadio);
    p.setPen(QPen(selected_ ? c.primary : c.textSecondary, 1.5));
    p.drawEllipse(circle);
    if (selected_) {
        p.setPen(Qt::NoPen);
        p.setBrush(c.primary);
        // Taking 4 px off each side of the 16 px circle leaves an 8 px dot.
        p.drawEllipse(circle.adjusted(4, 4, -4, -4));
    }
}

WalletKindCards::WalletKindCards(OnSelect onSelect, QWidget *parent)
    : QWidget(parent), onSelect_(std::move(onSelect)), column_(new QVBoxLayout(this)) {
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(8);
    VeskRovingFocus::Options arrows;
    arrows.vertical = true;
    arrows.moved = [this](QWidget *member) {
        const qsizetype at = taps_.indexOf(static_cast<VeskTappable *>(member));
        // The index is checked because a widget not found in taps_ gives -1.
        if (at >= 0 && at < shown_.size()) onSelect_(shown_[at]);
    };
    radios_ = new VeskRovingFocus(this, arrows);
}

QList<WalletKindCard *> WalletKindCards::cards() const {
    QList<WalletKindCard *> out;
    for (VeskTappable *tap : taps_) out << static_cast<WalletKindCard *>(tap->child());
    return out;
}

void WalletKindCards::refresh(const QList<InitialWalletProvider> &available, InitialWalletProvider selected) {
    // built_ lets the first call through even for an empty list, which would otherwise equal the
    // initial shown_ and leave the widget's visibility unset.
    if (!built_ || available != shown_) {
        built_ = true;
        shown_ = available;
        // Cleared before the widgets are deleted, so that no dangling pointers stay in the list.
        taps_.clear();
        while (QLayoutItem *item = column_->takeAt(0)) {
            // takeAt() hands over the layout item only, so the widget has to be deleted
            // separately.
            delete item->widget();
            delete item;
        }
        if (available.size() > 1) {
            VeskTextOptions bold;
            bold.bold = true;
            auto *header = VeskText::secondary12(QStringLiteral("WALLET TYPE"), bold);
            header->setObjectName(QStringLiteral("walletTypeHeader"));
            column_->addWidget(header);
            for (const InitialWalletProvider kind : available) {
                auto *card = new WalletKindCard(kind);
                auto *tap = new VeskTappable(
                    card, [this, kind] { onSelect_(kind); }, VeskRadius::regular);
                tap->setAccessibleRole(QAccessible::RadioButton);
                tap->setAccessibleName(walletProviderInfo(kind).title);
                tap->setObjectName(kind == InitialWalletProvider::electrum ? QStringLiteral("walletKindElectrum")
                                                                           : QStringLiteral("walletKindBitcoinCore"));
                column_->addWidget(tap);
                taps_ << tap;
            }
        }
        setVisible(available.size() > 1);
        radios_->setMembers(QList<QWidget *>(taps_.begin(), taps_.end()));
    }
    // Runs on each refresh, rebuilt or not, since the selection can change while the offered kinds
    // stay the same.
    for (VeskTappable *tap : taps_) {
        auto *card = static_cast<WalletKindCard *>(tap->child());
        card->setSelected(card->kind() == selected);
        tap->setAccessibleSelected(card->kind() == selected);
        if (card->kind() == selected) radios_->setHome(tap);
    }
}
