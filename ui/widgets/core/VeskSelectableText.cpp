/*
 * Shows selectable text in a wrapping label that asks for the width of its longest line. The
 * constructor, setTextSize() and the theme watcher all go through applyLook(), which builds the
 * font from size_ and the text scale and takes the colours from the theme. A new text is also
 * announced to assistive technology while that is active.
 */
#include "ui/widgets/core/VeskSelectableText.h"

#include "ui/theme/VeskTheme.h"
#include "ui/widgets/core/VeskThemeWatcher.h"

#include <QFontMetrics>
#include <algorithm>
#include <cmath>

VeskSelectableText::VeskSelectableText(const QString &text, QWidget *parent)
    : QLabel(text, parent), watcher_(new VeskThemeWatcher(this, [this] { applyLook(); })) {
    setTextFormat(Qt::PlainText);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setWordWrap(true);
    applyLook();
    VeskAccessible::install();
}

void VeskSelectableText::setText(const QString &text) {
    if (text == QLabel::text()) return;
    QLabel::setText(text);
    if (!QAccessible::isActive()) return;
    // Without an accessible name the text itself serves as the name; with one it is the
    // description, so the event reports whichever changed.
    QAccessibleEvent changed(this,
                             accessibleName().isEmpty() ? QAccessible::NameChanged : QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&changed);
}

void VeskSelectableText::setTextSize(qreal size) {
    size_ = size;
    applyLook();
}

// Empty when there is no name or the name equals the text, which would otherwise be read twice.
QString VeskSelectableText::accessibleValueText() const {
    const QString name = accessibleName();
    return !name.isEmpty() && name != text() ? text() : QString();
}

QSize VeskSelectableText::sizeHint() const {
    if (!wordWrap()) return QLabel::sizeHint();
    const QFontMetrics fm(font());
    int widest = 0;
    for (const QString &line : text().split(QLatin1Char('\n'))) widest = qMax(widest, fm.horizontalAdvance(line));
    const QMargins m = contentsMargins();
    // The label's margin counts on both sides, and one pixel is spare: a 120 px line with a margin
    // of 2 asks for 125.
    const int w = widest + m.left() + m.right() + 2 * margin() + 1;
    return QSize(w, heightForWidth(w));
}

int VeskSelectableText::heightForWidth(int width) const {
    return std::max(QLabel::heightForWidth(width), minimumSizeHint().height());
}

void VeskSelectableText::applyLook() {
    const VeskThemeData &t = watcher_->data();
    QFont f(t.fontFamily(true));
    f.setPixelSize(qMax(1, int(std::lround(size_ * VeskTheme::holderFor(this).kitTextScale()))));
    setFont(f);
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, t.colors().text);
    pal.setColor(QPalette::Text, t.colors().text);
    pal.setColor(QPalette::Highlight, veskWithOpacity(t.colors().primary, 0.35));
    pal.setColor(QPalette::HighlightedText, t.colors().text);
    setPalette(pal);
}
