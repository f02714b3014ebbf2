/*
 * Shows a state as a rounded box holding a dot and one line of text. The constructor builds both
 * children once from the text and tone it gets, and nothing here changes them later. paintEvent
 * draws just the background behind them, reading the theme at each paint.
 */
#include "ui/widgets/components/VeskStatusPill.h"

#include "ui/widgets/core/VeskElision.h"
#include "ui/widgets/core/VeskText.h"
#include "ui/widgets/core/VeskTextView.h"

#include <QHBoxLayout>
#include <QPainter>

VeskStatusPill::VeskStatusPill(const QString &text, VeskStatusTone tone, QWidget *parent)
    : VeskWidget(parent), text_(text), tone_(tone) {
    setAccessibleDescription(toneName());
    setObjectName(QStringLiteral("veskStatusPill"));
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 6, 12, 6);
    row->setSpacing(8);
    row->addWidget(new VeskStatusDot(tone), 0, Qt::AlignVCenter);
    // One line: in a narrow row the text is cut, and read whole in its tooltip.
    VeskTextOptions o;
    o.maxLines = 1;
    o.ellipsis = true;
    auto *label = VeskText::primary13(text, o);
    VeskElision::markOnPurpose(label);
    label->setTipWhileCut(true);
    // The style is read, changed and set again so that the other settings from primary13 stay;
    // role names a member of VeskColor, not a fixed colour.
    VeskTextStyle s = label->textStyle();
    s.role = &VeskColor::textSecondary;
    label->setTextStyle(s);
    row->addWidget(label, 1, Qt::AlignVCenter);
}

void VeskStatusPill::paintEvent(QPaintEvent *) {
    QPainter p(this);
    VeskBoxDecoration d;
    d.color = theme().colors().surfaceSecondary;
    d.radius = theme().chrome().borderRadius;
    d.paint(p, QRectF(rect()));
}

QString VeskStatusPill::toneName() const {
    switch (tone_) {
    case VeskStatusTone::success: return QStringLiteral("success");
    case VeskStatusTone::warning: return QStringLiteral("warning");
    case VeskStatusTone::error: return QStringLiteral("error");
    case VeskStatusTone::info: return QStringLiteral("info");
    case VeskStatusTone::neutral: break;
    }
    // Reached by neutral and by a value outside the enum.
    return QStringLiteral("neutral");
}
