#include "ui/widgets/dialogs/VeskDialogPanel.h"

#include "ui/widgets/core/VeskScrollArea.h"

#include <QEvent>
#include <QPainter>
#include <QVBoxLayout>

VeskDialogPanel::VeskDialogPanel(QWidget *content, int maxWidth, QWidget *parent)
    : VeskWidget(parent), content_(content), maxWidth_(maxWidth), scroll_(new VeskScrollArea) {
    setObjectName(QStringLiteral("veskDialogPanel"));
    setMaximumWidth(maxWidth);
    scroll_->setContent(content_);
    content_->installEventFilter(this);
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(scroll_);
}

qreal VeskDialogPanel::radius(const VeskThemeData &theme) {
    if (theme.style() == VeskThemeStyle::dorvaneV2) return theme.chrome().borderRadiusLarge;
    return theme.chrome().bevel ? 0 : 4;
}

// As wide as allowed, like the full-width cards dialogs hold.
QSize VeskDialogPanel::sizeHint() const { return QSize(maxWidth_, heightForWidth(maxWidth_)); }

int VeskDialogPanel::heightForWidth(int width) const {
    if (content_->hasHeightForWidth()) return content_->heightForWidth(qMin(width, maxWidth_));
    return content_->sizeHint().height();
}

bool VeskDialogPanel::eventFilter(QObject *watched, QEvent *event) {
    // The scroll view keeps a change of its content's height to itself: told
    // here, the dialog takes the new height (an error line under a field)
    // while the window has room, instead of scrolling the button away.
    if (watched == content_ && event->type() == QEvent::LayoutRequest) updateGeometry();
    return VeskWidget::eventFilter(watched, event);
}

void VeskDialogPanel::paintEvent(QPaintEvent *) {
    QPainter p(this);
    VeskBoxDecoration d;
    d.color = theme().colors().*fill_;
    d.radius = radius(theme());
    d.paint(p, QRectF(rect()));
}
