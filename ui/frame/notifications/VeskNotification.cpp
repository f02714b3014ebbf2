/*
 * Draws one toast card inside a larger transparent widget and turns mouse movement into a click, a
 * drag or a dismissal. cardRect() is the shared geometry: painting and content placement both use
 * it, so the frame and the words move together when dragX_ changes. heightForWidth() adds up the
 * same insets and must agree with them. The card never removes itself: close() only calls the
 * callback it was given, and the owner decides what follows.
 */
#include "ui/frame/notifications/VeskNotification.h"

#include "ui/theme/VeskBoxDecoration.h"
#include "ui/theme/VeskBoxShadow.h"
#include "ui/theme/VeskColor.h"
#include "ui/widgets/buttons/VeskButton.h"
#include "ui/widgets/core/VeskSvgView.h"
#include "ui/widgets/core/VeskText.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

VeskNotification::VeskNotification(const QString &title, const QString &message, DialogType dialogType,
                                   std::function<void(const QString &)> onClose, QList<NotificationLink> links,
                                   std::function<void()> onPressed, QWidget *parent)
    : VeskWidget(parent), title_(title), message_(message), onClose_(std::move(onClose)), links_(std::move(links)),
      onPressed_(std::move(onPressed)) {
    setObjectName(QStringLiteral("veskNotification"));
    setAttribute(Qt::WA_TranslucentBackground);
    // content_ sits in no layout of the card; resizeEvent() places it by hand, which is what lets
    // a drag shift it.
    content_ = new QWidget(this);
    auto *row = new QHBoxLayout(content_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(new VeskSvgView(VeskSvgAsset::iconInfo, tintOf(dialogType), false, QSizeF(14, 14)), 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(2);
    auto *titleView = new VeskTextView(title, VeskText::style(VeskText::Kind::primary13));
    titleView->setObjectName(QStringLiteral("notificationTitle"));
    texts->addWidget(titleView);
    auto *messageView = new VeskTextView(message, VeskText::style(VeskText::Kind::primary12));
    messageView->setObjectName(QStringLiteral("notificationMessage"));
    texts->addWidget(messageView);
    row->addLayout(texts, 1);
    VeskButtonOptions closeOptions;
    closeOptions.variant = ButtonVariant::icon;
    closeOptions.icon = VeskSvgAsset::iconClose;
    closeOptions.iconWidth = 14;
    closeOptions.iconHeight = 14;
    auto *closeButton = new VeskButton(QString(), VeskButton::sync([this] { close(); }), closeOptions);
    closeButton->setObjectName(QStringLiteral("notificationClose"));
    // Must be set before setPlace(), which reads and writes the button's accessible name.
    closeButton_ = closeButton;
    // Named for its notification: a page with a panel has a "Close" of its own.
    setPlace(QString());
    row->addWidget(closeButton, 0, Qt::AlignTop);
    if (onPressed_) setCursor(Qt::PointingHandCursor);
}

QColor VeskNotification::tintOf(DialogType type) {
    switch (type) {
    case DialogType::error: return QColor::fromRgba(0xFFFF0000);
    case DialogType::success: return veskHealthyGreen();
    case DialogType::info: break;
    }
    return QColor::fromRgba(0xFF0D7FFF);
}

// With the title "Sync" and the place ", 2 of 2" the button is called "Close Sync, 2 of 2"; an
// empty place leaves "Close Sync".
void VeskNotification::setPlace(const QString &place) {
    // Set anew on every arrival and leave: only a new place is told.
    const QString name = QStringLiteral("Close ") + title_ + place;
    if (closeButton_->accessibleName() != name) closeButton_->setAccessibleName(name);
}

void VeskNotification::close() {
    if (onClose_) onClose_(message_);
}

// The shadow falls downwards, so the room is uneven: 5 px above, 15 px below and 10 px on each
// side. A widget of 340 by 100 holds a card of 320 by 80 at (10, 5), moved sideways by the current
// drag.
QRectF VeskNotification::cardRect() const {
    return QRectF(rect())
        .adjusted(kShadowRoom, kShadowRoom / 2.0, -kShadowRoom, -kShadowRoom * 1.5)
        .translated(dragX_, 0);
}

// At width 340 the content gets 340 - 20 - 32 = 288 px, the same width resizeEvent() gives it.
// Content 40 px high then makes a widget of 40 + 32 + 20 = 92. A change to the insets in
// cardRect() has to be repeated here, or the words are cut off.
int VeskNotification::heightForWidth(int width) const {
    const int inner = width - 2 * kShadowRoom - 2 * kPadding;
    const int contentHeight = content_->layout()->hasHeightForWidth() ? content_->layout()->heightForWidth(inner)
                                                                      : content_->sizeHint().height();
    return contentHeight + 2 * kPadding + 2 * kShadowRoom;
}

QSize VeskNotification::sizeHint() const { return QSize(kWidth, heightForWidth(kWidth)); }

// Also called with a null event during a drag, so the event must not be read here.
void VeskNotification::resizeEvent(QResizeEvent *) {
    content_->setGeometry(cardRect().toAlignedRect().adjusted(kPadding, kPadding, -kPadding, -kPadding));
}

bool VeskNotification::event(QEvent *event) {
    // The content has no layout of the card's to tell: its new height is
    // passed on to the overlay, which places the cards.
    if (event->type() == QEvent::LayoutRequest) updateGeometry();
    return VeskWidget::event(event);
}

void VeskNotification::showEvent(QShowEvent *event) {
    // A card held back for lack of room gets no show event, so it is announced when it first
    // appears, not when it arrives.
    VeskWidget::showEvent(event);
    // Said once, when it first shows: the overlay shows it again on every relayout.
    if (announced_) return;
    announced_ = true;
    VeskAccessible::announce(this);
}

void VeskNotification::paintEvent(QPaintEvent *) {
    const auto &colors = theme().colors();
    const auto &chrome = theme().chrome();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF card = cardRect();
    const qreal radius = chrome.terminal ? chrome.borderRadiusSmall : chrome.borderRadius;
    // The terminal look goes without a shadow and has the smaller radius and a border colour of
    // its own. The room for the shadow stays, so the layout is the same in both looks.
    if (!chrome.terminal) {
        VeskBoxShadow shadow;
        shadow.color = colors.shadow;
        shadow.offset = QPointF(0, 2);
        shadow.blur = 8;
        shadow.paint(p, card, radius);
    }
    VeskBoxDecoration deco;
    deco.color = colors.surface;
    deco.border = VeskBorder::all(chrome.terminal ? colors.border : colors.divider, 1);
    deco.radius = radius;
    deco.paint(p, card);
}

void VeskNotification::mousePressEvent(QMouseEvent *event) {
    // A set pressAt_ means that a left press is under way; moves and releases without one are
    // ignored.
    if (event->button() == Qt::LeftButton) pressAt_ = event->position();
}

void VeskNotification::mouseMoveEvent(QMouseEvent *event) {
    if (!pressAt_) return;
    // The widget itself stays put while only its contents shift, so positions taken in its
    // coordinates measure the whole drag.
    dragX_ = event->position().x() - pressAt_->x();
    // The content is moved first, then update() repaints the frame at the same offset.
    resizeEvent(nullptr);
    update();
}

void VeskNotification::mouseReleaseEvent(QMouseEvent *event) {
    if (!pressAt_ || event->button() != Qt::LeftButton) return;
    const qreal moved = event->position().x() - pressAt_->x();
    // Cleared before any callback runs, so the gesture is over by the time the owner reacts.
    pressAt_.reset();
    // At 340 px wide the threshold is about 113.3: a drag of 114 px either way closes the card,
    // one of 113 px springs back. On closing, dragX_ is left alone, so the card does not jump back
    // before it goes.
    if (std::abs(moved) > width() / 3.0) {
        close();
        return;
    }
    dragX_ = 0;
    resizeEvent(nullptr);
    update();
    // Less than 4 px of sideways movement still counts as a click. Between that and the closing
    // distance the card only returns to its place.
    if (std::abs(moved) < 4 && onPressed_) onPressed_();
}
