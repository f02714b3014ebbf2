/*
 * Turns a look's colours and chrome into one style sheet string for tool tips and scroll bars. The
 * tool tip rule is written for every look, the scroll bar rules only for looks without a bevel.
 */
#include "ui/style/VeskStyleSheet.h"

#include "ui/theme/VeskThemeData.h"

namespace {
// Writes the alpha as a fraction with three decimals, so 128 of 255 becomes 0.502.
QString css(const QColor &c) {
    return QStringLiteral("rgba(%1,%2,%3,%4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alphaF(), 0, 'f', 3);
}
} // namespace

QString VeskStyleSheet::build(const VeskThemeData &data) {
    const VeskColor &c = data.colors();
    const VeskChrome &ch = data.chrome();
    QString s;
    // A look without a tooltip background of its own falls back to its popover colour.
    s += QStringLiteral("QToolTip{color:%1;background-color:%2;border:1px solid %3;padding:4px 6px;}")
             .arg(css(c.text), css(ch.tooltipBackground.value_or(c.popover)), css(c.border));
    // The bevelled look keeps the classic scroll bar of the platform style.
    if (!ch.bevel) {
        // Kept below half of the 8px bar, so the handle's ends still round.
        const int r = 3;
        s += QStringLiteral(
                 "QScrollBar:vertical{background:transparent;width:8px;margin:0;}"
                 "QScrollBar:horizontal{background:transparent;height:8px;margin:0;}"
                 "QScrollBar::handle{background:%1;border-radius:%2px;}"
                 "QScrollBar::handle:vertical{min-height:24px;}"
                 "QScrollBar::handle:horizontal{min-width:24px;}"
                 "QScrollBar::handle:hover{background:%3;}"
                 "QScrollBar::add-line,QScrollBar::sub-line{width:0;height:0;}"
                 "QScrollBar::add-page,QScrollBar::sub-page{background:transparent;}")
                 .arg(css(c.border))
                 .arg(r)
                 .arg(css(c.textMuted));
    }
    return s;
}
