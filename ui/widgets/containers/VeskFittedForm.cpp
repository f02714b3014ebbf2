#include "ui/widgets/containers/VeskFittedForm.h"

#include "ui/widgets/inputs/VeskTextFieldBox.h"

#include <QCoreApplication>
#include <QResizeEvent>
#include <QTimer>
#include <algorithm>

VeskFittedForm::VeskFittedForm(QWidget *parent) : VeskScrollArea(parent) {}

QSize VeskFittedForm::sizeHint() const { return QSize(QScrollArea::sizeHint().width(), contentHeight()); }

QSize VeskFittedForm::minimumSizeHint() const {
    // At least a field's box, so that what scrolls can be seen to.
    const QWidget *box = widget() ? widget()->findChild<VeskTextFieldBox *>() : nullptr;
    const int least = box ? box->sizeHint().height() : 0;
    return QSize(QScrollArea::minimumSizeHint().width(), std::min(least, contentHeight()));
}

void VeskFittedForm::watch(QScrollArea *page, QWidget *card) {
    page_ = page;
    card_ = card;
    page->viewport()->installEventFilter(this);
    card->installEventFilter(this);
    scheduleFit();
}

void VeskFittedForm::resizeEvent(QResizeEvent *event) {
    VeskScrollArea::resizeEvent(event);
    // Its height follows its width, where labels and lines wrap.
    if (event->size().width() != event->oldSize().width()) updateGeometry();
}

bool VeskFittedForm::event(QEvent *e) {
    // The content asks for another height: the card makes room for it.
    if (e->type() == QEvent::LayoutRequest) {
        updateGeometry();
        scheduleFit();
    }
    return VeskScrollArea::event(e);
}

bool VeskFittedForm::eventFilter(QObject *watched, QEvent *e) {
    if ((watched == card_ || (page_ && watched == page_->viewport())) &&
        (e->type() == QEvent::Resize || e->type() == QEvent::LayoutRequest))
        scheduleFit();
    return VeskScrollArea::eventFilter(watched, e);
}

int VeskFittedForm::contentHeight() const {
    const QWidget *content = widget();
    if (!content) return 0;
    const int w = viewport()->width();
    return content->hasHeightForWidth() && w > 0 ? content->heightForWidth(w) : content->sizeHint().height();
}

void VeskFittedForm::scheduleFit() {
    if (fitQueued_) return;
    fitQueued_ = true;
    QTimer::singleShot(0, this, [this] {
        fitQueued_ = false;
        fit();
    });
}

void VeskFittedForm::fit() {
    if (!page_ || !card_ || !page_->widget() || !page_->widget()->isAncestorOf(card_) || !isVisible()) return;
    // Heights read from a layout that is laid out.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    // What the card holds besides the form, as laid out now: a cap set
    // here takes from the form and the card alike, so the next pass
    // finds the same room.
    const int others = card_->height() - height();
    const int top = card_->mapTo(page_->widget(), QPoint(0, 0)).y();
    const int room = page_->viewport()->height() - top - others;
    const int cap = std::max(minimumSizeHint().height(), room);
    if (cap != maximumHeight()) setMaximumHeight(cap);
}
