#include "ui/theme/VeskQtPalette.h"

#include "ui/theme/VeskContrast.h"
#include "ui/theme/VeskThemeData.h"

QPalette VeskQtPalette::build(const VeskThemeData &data) {
    const VeskColor &c = data.colors();
    const VeskChrome &ch = data.chrome();
    QPalette p;
    auto both = [&p](QPalette::ColorRole role, const QColor &color) {
        p.setColor(QPalette::Active, role, color);
        p.setColor(QPalette::Inactive, role, color);
        p.setColor(QPalette::Disabled, role, color);
    };
    both(QPalette::Window, c.background);
    both(QPalette::WindowText, c.text);
    both(QPalette::Base, ch.filledInputs ? c.surfaceSecondary : c.background);
    both(QPalette::AlternateBase, c.surface);
    both(QPalette::Text, c.text);
    both(QPalette::Button, c.secondaryButtonBackground);
    both(QPalette::ButtonText, c.secondaryButtonText);
    both(QPalette::BrightText, c.error);
    both(QPalette::Highlight, c.primary);
    both(QPalette::HighlightedText, c.primaryButtonText);
    both(QPalette::Link, c.primary);
    both(QPalette::LinkVisited, c.primary);
    const QColor tooltip = ch.tooltipBackground.value_or(c.popover);
    both(QPalette::ToolTipBase, tooltip);
    // A look's own tooltip colour is shared by its light and dark palettes
    // (Yssel's is near black): the text is the inverted one where the
    // palette's text is as dark as the tooltip, as on the kit's bubble.
    both(QPalette::ToolTipText,
         VeskContrast::ratio(c.text, tooltip) >= VeskContrast::ratio(c.background, tooltip) ? c.text : c.background);
    both(QPalette::PlaceholderText, c.textHint);
    both(QPalette::Mid, c.border);
    both(QPalette::Midlight, c.surface);
    both(QPalette::Light, ch.bevel ? ch.bevel->light : c.surface);
    both(QPalette::Dark, ch.bevel ? ch.bevel->dark : c.border);
    both(QPalette::Shadow, ch.bevel ? ch.bevel->dark : c.shadow);
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, c.textMuted);
    return p;
}
