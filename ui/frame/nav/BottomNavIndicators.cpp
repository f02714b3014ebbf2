/*
 * Draws the small indicators of the bottom bar: the divider, the update pill, the wallet scan line
 * and the mining slot. The update and scan indicators work alike: each looks up an optional
 * provider when built, refreshes on its change signal, and shows or hides itself by what the
 * provider reports. Without a provider they stay hidden. A click on the pill opens a dialog whose
 * two actions go back to the update provider.
 */
#include "ui/frame/nav/BottomNavIndicators.h"

#include "core/providers/chain/SyncProvider.h"
#include "core/providers/updates/UpdateProvider.h"
#include "core/utils/Async.h"
#include "core/utils/LogFailure.h"
#include "core/utils/ServiceLocator.h"
#include "ui/style/VeskStyleValues.h"
#include "ui/theme/VeskColor.h"
#include "ui/widgets/buttons/VeskTappable.h"
#include "ui/widgets/containers/VeskAlertCard.h"
#include "ui/widgets/core/VeskSvgView.h"
#include "ui/widgets/core/VeskText.h"
#include "ui/widgets/dialogs/VeskDialogRoute.h"
#include "ui/widgets/dialogs/VeskDialogs.h"
#include "ui/widgets/loaders/VeskCircularProgressIndicator.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <cmath>

namespace {
constexpr QRgb kIndicatorGreen = kVeskHealthyGreen;

// The pill's face: green at 20 % with a green border at 50 %.
class UpdatePill : public VeskWidget {
public:
    explicit UpdatePill(QWidget *parent = nullptr) : VeskWidget(parent) {
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(8, 2, 8, 2);
        row->setSpacing(4);
        row->addWidget(
            new VeskSvgView(VeskSvgAsset::clockClockwise, QColor::fromRgba(kIndicatorGreen), false, QSizeF(14, 14)));
        VeskTextOptions green;
        green.color = QColor::fromRgba(kIndicatorGreen);
        row->addWidget(VeskText::primary12(QStringLiteral("Update available"), green));
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QColor fill = QColor::fromRgba(kIndicatorGreen);
        fill.setAlphaF(0.2);
        QColor border = QColor::fromRgba(kIndicatorGreen);
        border.setAlphaF(0.5);
        p.setPen(QPen(border, 1));
        p.setBrush(fill);
        const qreal r = theme().chrome().borderRadiusSmall;
        // A 1 px pen is centred on its path, so insetting by half a pixel keeps the whole border
        // inside the widget.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), r, r);
    }
};
} // namespace

DividerDot::DividerDot(QWidget *parent) : VeskWidget(parent) {
    setObjectName(QStringLiteral("dividerDot"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
}

// Depends on the window's width, so the layout must be told when that changes; BottomNav does so
// with updateGeometry on each resize.
int DividerDot::sidePadding() const { return VeskStyleValues::compactBars(this) ? 4 : 8; }

QFont DividerDot::dotFont() const { return VeskText::style(VeskText::Kind::primary10).font(theme(), textScale()); }

QSize DividerDot::sizeHint() const {
    const QFontMetrics fm(dotFont());
    // The width is that of a "|" in the dot's font plus both paddings: a 3 px glyph takes 3 + 16 =
    // 19 px, or 3 + 8 = 11 px in compact bars.
    return QSize(fm.horizontalAdvance(QLatin1Char('|')) + 2 * sidePadding(), fm.height());
}

void DividerDot::paintEvent(QPaintEvent *) {
    QPainter p(this);
    // A separator, not a word: a rule the height of the text's capitals,
    // in the look's divider colour.
    const QFontMetricsF fm(dotFont());
    const qreal h = fm.capHeight() + fm.descent();
    // Centred both ways, with x rounded to a whole pixel so the 1 px rule stays sharp: at width 19
    // it starts at 10, and with height 15 and h 9 its top is at 3.
    p.fillRect(QRectF(std::round(width() / 2.0), (height() - h) / 2, 1, h), theme().colors().divider);
}

UpdateIndicator::UpdateIndicator(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("updateIndicator"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    provider_ = locator().maybeGet<UpdateProvider>();
    // The divider sits inside the indicator, so it disappears along with the pill.
    row->addWidget(new DividerDot);
    auto *face = new UpdatePill;
    // The dialog is a coroutine and a click handler cannot wait for it, so it runs detached and a
    // failure goes to the log.
    auto *tap = new VeskTappable(
        face, [this] { detach(openDialog(), logFailure(QStringLiteral("The update dialog"))); }, VeskRadius::small);
    tap->setObjectName(QStringLiteral("updatePill"));
    pill_ = tap;
    row->addWidget(tap);
    // guard_ is the connection's context: once it is destroyed, the lambda holding this is no
    // longer called.
    if (provider_) connect(provider_.get(), &ChangeNotifier::changed, &guard_, [this] { refresh(); });
    refresh();
}

void UpdateIndicator::refresh() {
    const bool shown = provider_ && provider_->updateAvailable();
    setVisible(shown);
    if (shown) pill_->setToolTip(QStringLiteral("Update to v") + provider_->latestVersion().value_or(QString()));
}

QCoro::Task<void> UpdateIndicator::openDialog() {
    // The dialog's actions capture this copy, so they do not reach the provider through the
    // indicator.
    const auto provider = provider_;
    if (!provider) co_return;
    const QString version = provider->latestVersion().value_or(QString());
    const QString message = QStringLiteral("A new version (v") + version +
                            QStringLiteral(") is available.\n\nThe application will download and install the "
                                           "update, then restart automatically.");
    auto builder = [provider, message]() -> QWidget * {
        // The card closes its own dialog; it is made after the actions that need it.
        auto card = std::make_shared<QPointer<VeskAlertCard>>();
        // Both actions share the holder, which is still empty here and is filled once the card
        // exists. The QPointer turns null if the card is deleted, hence the check before closing.
        auto confirm = [card, provider]() -> QCoro::Task<void> {
            if (*card) VeskDialogRoute::closeOf(*card);
            // The dialog is gone; a failure can only be logged (the provider keeps it).
            detach(provider->performUpdate(), logFailure(QStringLiteral("performUpdate")));
            co_return;
        };
        auto cancel = [card, provider]() -> QCoro::Task<void> {
            // Dismissed before the dialog closes; the update itself is not started on this path.
            provider->dismissUpdate();
            if (*card) VeskDialogRoute::closeOf(*card);
            co_return;
        };
        *card = new VeskAlertCard(kDialogTitle, message, confirm, cancel, QStringLiteral("Update"),
                                  QStringLiteral("Hide Alert"));
        return card->data();
    };
    co_await VeskDialogs::showVeskDialog(this, kDialogTitle, builder);
}

ElectrumScanStatus::ElectrumScanStatus(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("electrumScanStatus"));
    auto *row = new QHBoxLayout(this);
    // The gap on the right belongs to the indicator, so a hidden one leaves no space behind.
    row->setContentsMargins(0, 0, 8, 0);
    row->setSpacing(8);
    auto *spinner = new VeskCircularProgressIndicator(2.0);
    spinner->setFixedSize(12, 12);
    row->addWidget(spinner);
    VeskTextOptions oneLine;
    oneLine.maxLines = 1;
    oneLine.ellipsis = true;
    text_ = VeskText::secondary12(QString(), oneLine);
    text_->setMaximumWidth(kMaxTextWidth);
    row->addWidget(text_);
    sync_ = locator().maybeGet<SyncProvider>();
    if (sync_) connect(sync_.get(), &ChangeNotifier::changed, &guard_, [this] { refresh(); });
    refresh();
}

void ElectrumScanStatus::refresh() {
    const QString text = sync_ ? sync_->walletSyncStatus() : QString();
    // An empty status means there is nothing to report, and hides the spinner with the text.
    setVisible(!text.isEmpty());
    if (text_->text() != text) text_->setText(text);
    // The line is cut at kMaxTextWidth, so the tooltip carries the status in full.
    setToolTip(text);
}

// Starts hidden and takes no room in the bar until something shows it; the tap callback is only
// stored here.
MiningStatus::MiningStatus(std::function<void()> onTap, QWidget *parent) : QWidget(parent), onTap_(std::move(onTap)) {
    setObjectName(QStringLiteral("miningStatus"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    hide();
}
