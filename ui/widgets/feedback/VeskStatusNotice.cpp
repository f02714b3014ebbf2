#include "ui/widgets/feedback/VeskStatusNotice.h"

#include <QEvent>

VeskStatusNotice::VeskStatusNotice(QWidget *host, const QString &words, QAccessible::Role role)
    : VeskWidget(host), words_(words), role_(role) {
    setObjectName(QStringLiteral("veskStatusNotice"));
    // The place under it keeps the pointer and the focus.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

VeskStatusNotice *VeskStatusNotice::tell(QWidget *host, const QString &words, QAccessible::Role role, QRect area) {
    for (auto *old : host->findChildren<VeskStatusNotice *>(QString(), Qt::FindDirectChildrenOnly)) {
        old->hide();
        old->deleteLater();
    }
    auto *notice = new VeskStatusNotice(host, words, role);
    notice->setGeometry(area.isEmpty() ? host->rect() : area);
    // Over the whole host, also once it is laid out.
    if (area.isEmpty()) host->installEventFilter(notice);
    notice->raise();
    notice->show();
    return notice;
}

void VeskStatusNotice::paintEvent(QPaintEvent *) {}

void VeskStatusNotice::showEvent(QShowEvent *event) {
    VeskWidget::showEvent(event);
    // Said once, as the toasts are; its host shown again shows it again.
    if (announced_) return;
    announced_ = true;
    VeskAccessible::announce(this);
}

bool VeskStatusNotice::eventFilter(QObject *watched, QEvent *event) {
    if (watched == parent() && event->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
    return false;
}
