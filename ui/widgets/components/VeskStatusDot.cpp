#include "ui/widgets/components/VeskStatusDot.h"

#include "ui/theme/VeskColor.h"
#include "ui/theme/VeskContrast.h"

#include <QPainter>
#include <array>
#include <cmath>
#include <map>

VeskStatusDot::VeskStatusDot(VeskStatusTone tone, QWidget *parent) : VeskWidget(parent), tone_(tone) {
    setFixedSize(pixels(), pixels());
}

int VeskStatusDot::pixels() const { return int(std::lround(side(textScale()))); }

QSize VeskStatusDot::sizeHint() const { return QSize(pixels(), pixels()); }

void VeskStatusDot::themeChanged() {
    if (width() != pixels()) setFixedSize(pixels(), pixels());
    VeskWidget::themeChanged();
}

void VeskStatusDot::setTone(VeskStatusTone tone) {
    tone_ = tone;
    update();
}

namespace {
QColor baseTone(VeskStatusTone tone, const VeskColor &c) {
    switch (tone) {
    case VeskStatusTone::success: return veskHealthyGreen();
    case VeskStatusTone::warning: return veskArgb(0xFFF7931E);
    case VeskStatusTone::error: return c.error;
    case VeskStatusTone::info: return c.info;
    case VeskStatusTone::neutral: break;
    }
    return c.textMuted;
}
} // namespace

QColor VeskStatusDot::toneColor(VeskStatusTone tone, const VeskColor &c) {
    // The dot alone tells the state: it reads at 3:1 on every fill of the
    // look it may lie on (the green and the orange are too light on white).
    const QColor base = baseTone(tone, c);
    const std::array<QRgb, 5> key{base.rgba(), c.background.rgba(), c.surface.rgba(), c.surfaceSecondary.rgba(),
                                  c.popover.rgba()};
    // Tables paint a dot per row on every repaint: each shade is found once.
    static std::map<std::array<QRgb, 5>, QColor> shades;
    if (const auto it = shades.find(key); it != shades.end()) return it->second;
    if (shades.size() > 256) shades.clear();
    return shades[key] = VeskContrast::nearestShadeOnAll(base, {c.background, c.surface, c.surfaceSecondary, c.popover},
                                                         VeskContrast::kNonText);
}

void VeskStatusDot::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(toneColor(tone_, theme().colors()));
    p.drawEllipse(QRectF(rect()));
}
