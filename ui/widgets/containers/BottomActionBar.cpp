/*
 * Lays a row of buttons over the bottom of a page, outside the page's own layout. It therefore
 * filters the page's events and places itself again whenever the page is resized.
 */
#include "ui/widgets/containers/BottomActionBar.h"

#include <QEvent>
#include <QHBoxLayout>

BottomActionBar::BottomActionBar(const QList<QWidget *> &children, Qt::Alignment alignment, int width, QWidget *page)
    : QWidget(page) {
    setObjectName(QStringLiteral("bottomActionBar"));
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 6, 0, 6);
    auto *box = new QWidget;
    box->setFixedWidth(width);
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    // Right alignment gets the leading stretch, left the trailing one and centre both; without any
    // of these flags the buttons share the whole box.
    if (alignment & (Qt::AlignRight | Qt::AlignHCenter)) row->addStretch(1);
    for (QWidget *c : children) row->addWidget(c);
    if (alignment & (Qt::AlignLeft | Qt::AlignHCenter)) row->addStretch(1);
    outer->addStretch(1);
    outer->addWidget(box);
    outer->addStretch(1);
    if (page) page->installEventFilter(this);
    place();
    raise();
}

bool BottomActionBar::eventFilter(QObject *watched, QEvent *event) {
    if (watched == parent() && event->type() == QEvent::Resize) place();
    return false;
}

void BottomActionBar::place() {
    auto *page = parentWidget();
    if (!page) return;
    const int h = sizeHint().height();
    // On a page 600 high, a bar 48 high starts at y = 552.
    setGeometry(0, page->height() - h, page->width(), h);
}
