#include "ui/widgets/components/VeskStatusDot.h"
#include "ui/theme/VeskColor.h"

#include <QPainter>

VeskStatusDot::VeskStatusDot(VeskStatusTone tone, QWidget *parent) : VeskWidget(parent), tone_(tone) {
    setFixedSize(7, 7);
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
    p.drawEllipse(QRectF(0, 0, 7, 7));
}
