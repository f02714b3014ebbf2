/*
 * Shows an icon, a text and an optional button in a row on a rounded, tinted box, with the tone
 * deciding the colours. applyColours stores colours in the icon and the text, so it runs at
 * construction and again on each theme change, while paintEvent looks up the box's colours at
 * every paint.
 */
#include "ui/pages/configeditors/EditorNotice.h"

#include "ui/theme/VeskContrast.h"
#include "ui/widgets/core/VeskSvgView.h"
#include "ui/widgets/core/VeskText.h"
#include "ui/widgets/core/VeskTextView.h"

#include <QHBoxLayout>
#include <QPainter>

namespace {
VeskSvgAsset iconOf(EditorNotice::Tone tone) {
    switch (tone) {
    case EditorNotice::Tone::info: return VeskSvgAsset::iconInfo;
    case EditorNotice::Tone::warning: return VeskSvgAsset::iconWarning;
    case EditorNotice::Tone::error: return VeskSvgAsset::circleAlert;
    }
    // Reached only by a value outside the enumerators; the switch itself covers each tone.
    return VeskSvgAsset::iconInfo;
}
} // namespace

EditorNotice::EditorNotice(Tone tone, const QString &text, std::optional<QString> buttonLabel,
                           VeskButton::Action action, QWidget *parent)
    : VeskWidget(parent), tone_(tone) {
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 12, 12, 12);
    row->setSpacing(8);
    icon_ = new VeskSvgView(iconOf(tone), std::nullopt, false, QSizeF(16, 16));
    text_ = VeskText::primary13(text);
    text_->setObjectName(QStringLiteral("noticeText"));
    row->addWidget(icon_, 0, Qt::AlignTop);
    row->addWidget(text_, 1);
    // An empty optional means no button at all, and the action is then not used.
    if (buttonLabel) {
        VeskButtonOptions o;
        o.variant = ButtonVariant::secondary;
        o.small = true;
        button_ = new VeskButton(*buttonLabel, std::move(action), o);
        button_->setObjectName(QStringLiteral("noticeButton"));
        row->addWidget(button_, 0, Qt::AlignVCenter);
    }
    setAccessibleName(text);
    applyColours();
}

void EditorNotice::setText(const QString &text) {
    text_->setText(text);
    // The accessible name repeats the text, so both must change together or a screen reader would
    // announce the old message.
    setAccessibleName(text);
}

QString EditorNotice::text() const { return text_->text(); }

QColor EditorNotice::toneColor() const {
    const VeskColor &c = theme().colors();
    switch (tone_) {
    case Tone::info: return c.info;
    case Tone::warning: return QColor::fromRgba(kOrange);
    case Tone::error: return c.error;
    }
    return c.info;
}

void EditorNotice::applyColours() {
    const QColor c = toneColor();
    icon_->setColor(c);
    // Starts from the current style so that only the colour settings change.
    VeskTextStyle s = text_->textStyle();
    s.role = nullptr;
    // Orange text reads poorly on light fills; the palette's orange text does.
    // The others keep their hue, shaded where it reads under 4.5:1 on the
    // notice's tint over the look's fills.
    const VeskColor &colors = theme().colors();
    // The same 10% tint that paintEvent fills with. If one changes, the other must too, or the
    // contrast is worked out against a fill that is not on screen.
    QColor tint = c;
    tint.setAlphaF(0.1f);
    // The shade has to read on both the background and the surface fill. For a warning only the
    // text takes the palette's orange; the icon and the box keep the tone colour.
    s.color = tone_ == Tone::warning
                  ? colors.orangeText
                  : VeskContrast::nearestShadeOnAll(
                        c, {VeskContrast::over(tint, colors.background), VeskContrast::over(tint, colors.surface)},
                        VeskContrast::kText);
    text_->setTextStyle(s);
}

void EditorNotice::themeChanged() {
    applyColours();
    VeskWidget::themeChanged();
}

void EditorNotice::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor fill = toneColor();
    fill.setAlphaF(0.1f);
    QColor border = toneColor();
    border.setAlphaF(0.3f);
    p.setPen(QPen(border, 1));
    p.setBrush(fill);
    const qreal radius = theme().chrome().borderRadius;
    // A 1 pixel pen is centred on its path, so the half-pixel inset keeps the border sharp and
    // inside the widget: at width 200 the path runs from 0.5 to 199.5 and the stroke covers 0 to
    // 200.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
}
