#include "ui/widgets/containers/VeskPanelRow.h"

#include "ui/widgets/containers/VeskKeepInView.h"
#include "ui/widgets/containers/VeskSidePanel.h"
#include "ui/widgets/core/VeskThemeWatcher.h"

#include <QBoxLayout>
#include <QEvent>
#include <QLayout>
#include <QScrollArea>
#include <QTimer>
#include <algorithm>

namespace {
constexpr int kSpacing = 12;
// How much of a panel opened below the card comes into view: its title.
constexpr int kHeadShown = 64;
} // namespace

VeskPanelRow::VeskPanelRow(QWidget *main, std::function<bool(int)> fitsBeside, QWidget *parent)
    : QWidget(parent), main_(main), fitsBeside_(std::move(fitsBeside)),
      layout_(new QBoxLayout(QBoxLayout::LeftToRight, this)) {
    setObjectName(QStringLiteral("veskPanelRow"));
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(kSpacing);
    layout_->addWidget(main_, 1);
    // The card measures what it needs as it is laid out.
    main_->installEventFilter(this);
    // Another text size or font changes what the card needs.
    new VeskThemeWatcher(this, [this] { rearrangeLater(); });
}

void VeskPanelRow::addPanel(QWidget *panel) {
    panels_.removeIf([](const QPointer<QWidget> &p) { return p.isNull(); });
    panels_.append(panel);
    panel->installEventFilter(this);
    layout_->addWidget(panel, 0);
    if (below_) fitHeights();
    rearrangeLater();
}

void VeskPanelRow::rearrange() { rearrangeLater(); }

void VeskPanelRow::setFillsViewBeside(bool fills) {
    fillsViewBeside_ = fills;
    fitHeights();
}

void VeskPanelRow::rearrangeLater() {
    if (queued_) return;
    queued_ = true;
    QTimer::singleShot(0, this, [this] {
        queued_ = false;
        arrange();
    });
}

QScrollArea *VeskPanelRow::scrollView() {
    if (!scroll_)
        for (QWidget *w = parentWidget(); w; w = w->parentWidget())
            if (auto *area = qobject_cast<QScrollArea *>(w)) {
                scroll_ = area;
                area->viewport()->installEventFilter(this);
                break;
            }
    return scroll_;
}

void VeskPanelRow::arrange() {
    panels_.removeIf([](const QPointer<QWidget> &p) { return p.isNull(); });
    int taken = 0;
    for (const QPointer<QWidget> &p : panels_)
        if (!p->isHidden()) taken += VeskSidePanel::kWidth + kSpacing;
    const bool below = taken > 0 && fitsBeside_ && !fitsBeside_(width() - taken);
    if (below == below_) {
        if (below_) fitHeights();
        return;
    }
    below_ = below;
    layout_->setDirection(below ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    for (const QPointer<QWidget> &p : panels_) {
        if (below) {
            p->setMinimumWidth(0);
            p->setMaximumWidth(QWIDGETSIZE_MAX);
        } else {
            p->setFixedWidth(VeskSidePanel::kWidth);
        }
    }
    fitHeights();
}

// Below the card, the card and each panel are a view's height at least:
// squeezed into what the page has left they would show a row or a field.
void VeskPanelRow::fitHeights() {
    QScrollArea *area = scrollView();
    // The view's height less the page's margins round its content.
    const QLayout *page = area && area->widget() ? area->widget()->layout() : nullptr;
    const int margins = page ? page->contentsMargins().top() + page->contentsMargins().bottom() : 0;
    const int least = below_ && area ? qMax(0, area->viewport()->height() - margins) : 0;
    // One pixel asks nothing of the view: the row is laid out in what it has.
    const int own = fillsViewBeside_ && !below_ ? 1 : 0;
    if (minimumHeight() != own) {
        setMinimumHeight(own);
        updateGeometry();
    }
    main_->setMinimumHeight(least);
    // A panel below is one view high, its own content scrolling inside: its
    // header and its footer (a form's button) show together.
    for (const QPointer<QWidget> &p : panels_) {
        p->setMinimumHeight(least);
        p->setMaximumHeight(least > 0 ? least : QWIDGETSIZE_MAX);
    }
}

// Filling its view beside the panels, the row asks no height for its width
// either (a scroll view lays out such content at that height at least).
bool VeskPanelRow::hasHeightForWidth() const { return !(fillsViewBeside_ && !below_) && QWidget::hasHeightForWidth(); }

void VeskPanelRow::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    arrange();
}

bool VeskPanelRow::event(QEvent *event) {
    if (event->type() == QEvent::Show) rearrangeLater();
    return QWidget::event(event);
}

bool VeskPanelRow::eventFilter(QObject *watched, QEvent *event) {
    if (scroll_ && watched == scroll_->viewport() && event->type() == QEvent::Resize && below_) fitHeights();
    if (watched == main_ && event->type() == QEvent::Resize) rearrangeLater();
    const bool panel = std::any_of(panels_.begin(), panels_.end(),
                                   [watched](const QPointer<QWidget> &p) { return p.data() == watched; });
    if (panel && (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent)) {
        arrange();
        // A panel opened below the card shows its head at the view's foot:
        // the row it was opened from, low in the card, stays in view.
        if (below_ && isVisible() && event->type() == QEvent::ShowToParent) {
            auto *opened = static_cast<QWidget *>(watched);
            VeskKeepInView::start(opened, 0, [opened] { return QRect(0, 0, opened->width(), kHeadShown); });
        }
    }
    return QWidget::eventFilter(watched, event);
}
