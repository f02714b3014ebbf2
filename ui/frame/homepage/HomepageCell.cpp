#include "ui/frame/homepage/HomepageCell.h"

#include "ui/frame/homepage/HomepageParts.h"
#include "ui/frame/homepage/HomepagePreview.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {
// Dashes of 6 every 10 along the card's rounded outline, in `textTertiary`.
class DashedOutline : public VeskWidget {
public:
    explicit DashedOutline(QWidget *parent) : VeskWidget(parent) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setObjectName(QStringLiteral("HomepageDashedOutline"));
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPen pen(theme().colors().textTertiary, 1);
        // Qt counts a dash pattern in pen widths: 6 on, 4 off.
        pen.setDashPattern({6, 4});
        pen.setCapStyle(Qt::FlatCap);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        const qreal r = theme().chrome().borderRadius;
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), r, r);
    }
};
} // namespace

HomepageCell::HomepageCell(const HomepageWidgetEntry &entry, DragStart onDragStart, QWidget *parent)
    : VeskWidget(parent), entry_(entry), onDragStart_(std::move(onDragStart)) {
    setObjectName(QStringLiteral("HomepageWidget-") + entry_.info.id);
    setProperty("cardName", entry_.info.name);
    outline_ = new DashedOutline(this);
    // While dragged, the card's place is a `surface` box of its size.
    dropPlace_ = new HomepageSurfaceBox(this);
    dropPlace_->setAttribute(Qt::WA_TransparentForMouseEvents);
    dropPlace_->setObjectName(QStringLiteral("HomepageDropPlace"));
    outline_->hide();
    dropPlace_->hide();
    build();
}

void HomepageCell::build() {
    if (content_) content_->deleteLater();
    content_ = entry_.info.builder ? entry_.info.builder(entry_.size) : nullptr;
    if (!content_) content_ = new QWidget;
    content_->setParent(this);
    content_->setGeometry(rect());
    content_->show();
    if (editing_) makeInert(content_);
    placeLayers();
    updateGeometry();
}

void HomepageCell::setEntry(const HomepageWidgetEntry &entry) {
    const bool rebuild = entry.size != entry_.size;
    entry_ = entry;
    if (rebuild) build();
}

void HomepageCell::setEditing(bool editing) {
    if (editing == editing_) return;
    editing_ = editing;
    if (!editing) setDragged(false);
    setObjectName((editing ? QStringLiteral("HomepageDrag-") : QStringLiteral("HomepageWidget-")) + entry_.info.id);
    makeInert(content_, editing);
    outline_->setVisible(editing && !dragged_);
    setCursor(editing ? Qt::OpenHandCursor : Qt::ArrowCursor);
    placeLayers();
}

void HomepageCell::setDragged(bool dragged) {
    if (dragged == dragged_) return;
    dragged_ = dragged;
    content_->setVisible(!dragged);
    dropPlace_->setVisible(dragged);
    outline_->setVisible(editing_ && !dragged);
    placeLayers();
}

// A card held at a height of its own (the transaction history's) keeps it:
// the cell's geometry cannot make the card smaller, so a lower cell cut its
// foot off.
int HomepageCell::heldHeight(int wanted) const {
    return qBound(content_->minimumHeight(), qMax(content_->minimumSizeHint().height(), wanted),
                  content_->maximumHeight());
}

int HomepageCell::heightAt(int width) const {
    return heldHeight(content_->hasHeightForWidth() ? content_->heightForWidth(width) : content_->sizeHint().height());
}

QSize HomepageCell::sizeHint() const {
    const QSize hint = content_->sizeHint();
    return QSize(hint.width(), heldHeight(hint.height()));
}

void HomepageCell::placeLayers() {
    content_->setGeometry(rect());
    dropPlace_->setGeometry(rect());
    outline_->setGeometry(rect());
    outline_->raise();
}

bool HomepageCell::event(QEvent *event) {
    // The cell places its card by hand, so a card whose size hint changed
    // (figures replacing a placeholder) only asks the cell; pass it on to
    // whoever places the cell.
    if (event->type() == QEvent::LayoutRequest) updateGeometry();
    return VeskWidget::event(event);
}

void HomepageCell::paintEvent(QPaintEvent *) {}

void HomepageCell::resizeEvent(QResizeEvent *) { placeLayers(); }

void HomepageCell::mousePressEvent(QMouseEvent *event) {
    if (!editing_ || event->button() != Qt::LeftButton) {
        VeskWidget::mousePressEvent(event);
        return;
    }
    event->accept();
    pressedAt_ = event->position().toPoint();
}

void HomepageCell::mouseMoveEvent(QMouseEvent *event) {
    if (!editing_ || !pressedAt_ || !(event->buttons() & Qt::LeftButton)) {
        VeskWidget::mouseMoveEvent(event);
        return;
    }
    event->accept();
    if ((event->position().toPoint() - *pressedAt_).manhattanLength() < QApplication::startDragDistance()) return;
    const QPoint grabbed = *pressedAt_;
    pressedAt_.reset();
    if (onDragStart_) onDragStart_(this, grabbed, event->globalPosition().toPoint());
}

void HomepageCell::mouseReleaseEvent(QMouseEvent *event) {
    pressedAt_.reset();
    VeskWidget::mouseReleaseEvent(event);
}
