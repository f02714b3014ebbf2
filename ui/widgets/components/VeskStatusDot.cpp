#include "ui/widgets/components/VeskStatusDot.h"
#include "ui/theme/VeskColor.h"

#include <QPainter>
#include <cmath>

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

QColor VeskStatusDot::toneColor(VeskStatusTone tone, const VeskColor &c) {
    switch (tone) {
    case VeskStatusTone::success: return veskHealthyGreen();
    case VeskStatusTone::warning: return veskArgb(0xFFF7931E);
    case VeskStatusTone::error: return c.error;
    case VeskStatusTone::info: return c.info;
    case VeskStatusTone::neutral: break;
    }
    return c.textMuted;
}

void VeskStatusDot::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(toneColor(tone_, theme().colors()));
    p.drawEllipse(QRectF(rect()));
}
