/*
 * Draws one toast by hand, with its message wrapped on the left and a × at the top right, and
 * measures itself with the same fonts and widths. setShown runs the animation forward or back;
 * each tick repaints the card and emits progressChanged, so that its owner can move it along. The
 * card does not close itself: a press on the × only calls the callback it was given. Colours, font
 * and text scale are read from the theme at each use, so nothing has to be refreshed when they
 * change.
 */
#include "ui/widgets/feedback/VeskToastCard.h"

#include "ui/theme/VeskBoxShadow.h"
#include "ui/theme/VeskFonts.h"
#include "ui/widgets/core/VeskAnimation.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QTextLayout>
#include <cmath>

namespace {
constexpr qreal kPadH = 14;
constexpr qreal kPadV = 12;
constexpr qreal kGap = 8;

// Height of `text` wrapped at `width`.
qreal wrappedHeight(const QString &text, const QFont &font, qreal width) {
    QTextLayout layout(text, font);
    QTextOption opt;
    // Breaks inside a word when it is wider than the line, so a long address or path cannot run
    // under the ×. paintEvent wraps with the same mode; if the two differed, the text would not
    // fit the measured height.
    opt.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(opt);
    layout.beginLayout();
    qreal h = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // The width comes first: the line is laid out by it, and only then is its height known.
        line.setLineWidth(width);
        line.setPosition(QPointF(0, h));
        h += line.height();
    }
    layout.endLayout();
    return h;
}
} // namespace

VeskToastCard::VeskToastCard(const QString &message, VeskToastVariant variant, std::function<void()> onDismiss,
                             QWidget *parent)
    : VeskWidget(parent), message_(message), variant_(variant), onDismiss_(std::move(onDismiss)),
      animation_(new VeskAnimation(200, this)) {
    setObjectName(QStringLiteral("veskToast"));
    // Without tracking, moves arrive only while a button is held, and the hand cursor over the ×
    // would not appear.
    setMouseTracking(true);
    VeskAccessible::announce(this);
    connect(animation_, &VeskAnimation::ticked, this, [this] {
        update();
        emit progressChanged();
    });
}

void VeskToastCard::setShown(bool shown) {
    if (shown) animation_->forward();
    else animation_->reverse();
}

qreal VeskToastCard::progress() const { return animation_->eased(); }

QColor VeskToastCard::borderColor() const {
    return variant_ == VeskToastVariant::destructive ? theme().colors().error : theme().colors().border;
}

QColor VeskToastCard::textColor() const {
    return variant_ == VeskToastVariant::destructive ? theme().colors().error : theme().colors().text;
}

QFont VeskToastCard::messageFont() const {
    QFont f = VeskFonts::font(theme().defaultFontFamily(), false);
    // Rounded to whole pixels and kept at 1 or more, as Qt takes no pixel size of zero or less. At
    // a scale of 1.25, 13 becomes 16.25 and so 16.
    f.setPixelSize(qMax(1, int(std::lround(13 * textScale()))));
    return f;
}

QFont VeskToastCard::dismissFont() const {
    QFont f = VeskFonts::font(theme().defaultFontFamily(), false);
    f.setPixelSize(qMax(1, int(std::lround(16 * textScale()))));
    return f;
}

QRectF VeskToastCard::dismissRect() const {
    const QFontMetricsF fm(dismissFont());
    const qreal w = fm.horizontalAdvance(QChar(0x00D7));
    return QRectF(width() - kPadH - w, kPadV, w, fm.height());
}

qreal VeskToastCard::messageWidth(int cardWidth) const {
    const QFontMetricsF fm(dismissFont());
    // What is left beside the ×: at a card width of 320 and a × 10 wide, 320 - 28 - 8 - 10 = 274.
    return cardWidth - 2 * kPadH - kGap - fm.horizontalAdvance(QChar(0x00D7));
}

QSize VeskToastCard::sizeHint() const { return QSize(kWidth, heightForWidth(kWidth)); }

int VeskToastCard::heightForWidth(int width) const {
    const qreal text = wrappedHeight(message_, messageFont(), messageWidth(width));
    const qreal dismiss = QFontMetricsF(dismissFont()).height();
    // The × sets the least height when the message is lower than it. Rounding up keeps the last
    // line whole: 31.2 of text and 24 of padding give 56.
    return int(std::ceil(qMax(text, dismiss) + 2 * kPadV));
}

void VeskToastCard::paintEvent(QPaintEvent *) {
    const auto &colors = theme().colors();
    const auto &chrome = theme().chrome();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Applies to all that is painted below, so card, message and × fade as one.
    p.setOpacity(progress());
    const QRectF r = rect();
    const qreal radius = theme().style() == VeskThemeStyle::dorvaneV2 ? chrome.borderRadius : 8;
    VeskBoxDecoration deco;
    deco.color = colors.popover;
    deco.border = VeskBorder::all(borderColor(), 1);
    deco.radius = radius;
    deco.paint(p, r);

    QTextLayout layout(message_, messageFont());
    QTextOption opt;
    opt.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(opt);
    layout.beginLayout();
    qreal y = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(messageWidth(width()));
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();
    p.setPen(textColor());
    layout.draw(&p, QPointF(kPadH, kPadV));

    p.setFont(dismissFont());
    p.setPen(colors.textSecondary);
    p.drawText(dismissRect(), Qt::AlignLeft | Qt::AlignTop, QString(QChar(0x00D7)));
}

void VeskToastCard::mousePressEvent(QMouseEvent *event) {
    // Acts on the press, not the release. The callback may ask for this card's deletion, so the
    // owner has to delete it later and not within the call.
    if (dismissRect().contains(event->position()) && onDismiss_) onDismiss_();
}

void VeskToastCard::mouseMoveEvent(QMouseEvent *event) {
    setCursor(dismissRect().contains(event->position()) ? Qt::PointingHandCursor : Qt::ArrowCursor);
}
