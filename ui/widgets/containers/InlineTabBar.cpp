/*
 * Joins a strip of tab buttons to a stack of pages. A click on a button and a key pressed on the
 * strip both end in InlineTabBar::setIndex(), which updates the buttons, the page, the scroll
 * position and the focus ring, then tells the caller. Buttons, pages and tabs share one index, so
 * they must stay in the same order. The strip keeps no selection of its own but asks the bar for
 * it.
 */
#include "ui/widgets/containers/InlineTabBar.h"

#include "ui/widgets/containers/VeskTabItem.h"
#include "ui/widgets/core/VeskScrollArea.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <stdexcept>

namespace {
// The filled strip behind the tab buttons; it takes the bar's keys.
class TabStrip : public VeskWidget, public VeskAccessibleSource {
public:
    explicit TabStrip(InlineTabBar *bar) : bar_(bar) { setKeyActivation(VeskKeys::focusOnly); }

    // The buttons are children of the strip, so their geometry is already in its coordinates. With
    // no tabs the selected index is still 0, and the range check then gives no shape instead of
    // reading past the list.
    std::optional<FocusShape> focusShape() const override {
        const QList<VeskTabItem *> buttons = bar_->tabButtons();
        const int i = bar_->selectedIndex();
        if (i < 0 || i >= buttons.size()) return std::nullopt;
        return FocusShape{QRectF(buttons[i]->geometry()), buttons[i]->radius()};
    }
    QAccessible::Role accessibleRole() const override { return QAccessible::PageTabList; }
    // Named by the bar when the page named it.
    QString accessibleText() const override {
        return bar_->accessibleName().isEmpty() ? QStringLiteral("Tabs") : bar_->accessibleName();
    }
    // value() gives null for an index outside the list, so a bar without tabs has no current
    // child.
    QWidget *accessibleCurrentChild() const override { return bar_->tabButtons().value(bar_->selectedIndex()); }
    // Call this after the bar's selection has changed: the focus shape and the current child are
    // both worked out from selectedIndex().
    void moved() {
        focusShapeChanged();
        VeskAccessible::notifyCurrentItem(this);
    }
    // The ring follows the selected button as the layout moves it.
    void watch(QWidget *button) { button->installEventFilter(this); }

protected:
    // Left and Right go to the neighbouring tab, Home and End to the first and the last.
    void keyPressEvent(QKeyEvent *event) override {
        const int key = event->key();
        const int step = key == Qt::Key_Left ? -1 : key == Qt::Key_Right ? 1 : 0;
        const bool end = key == Qt::Key_Home || key == Qt::Key_End;
        // Other keys, and these keys with a modifier, are left to the base class.
        if ((step == 0 && !end) || event->modifiers() != Qt::NoModifier) {
            VeskWidget::keyPressEvent(event);
            return;
        }
        event->accept();
        const int count = int(bar_->tabButtons().size());
        const int next = key == Qt::Key_Home ? 0 : key == Qt::Key_End ? count - 1 : bar_->selectedIndex() + step;
        // The selection stops at the ends and does not wrap: with 3 tabs and the last selected,
        // Right gives 3 and nothing happens. Without tabs End gives -1, which is dropped too.
        // Skipping the current tab matters because setIndex() would report it again.
        if (next >= 0 && next < count && next != bar_->selectedIndex()) bar_->setIndex(next);
    }
    void focusInEvent(QFocusEvent *event) override {
        VeskWidget::focusInEvent(event);
        VeskAccessible::notifyCurrentItemAfterFocusIn(this);
    }
    void resizeEvent(QResizeEvent *) override { focusShapeChanged(); }
    bool eventFilter(QObject *, QEvent *event) override {
        if (event->type() == QEvent::Move || event->type() == QEvent::Resize) focusShapeChanged();
        return false;
    }

    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        VeskBoxDecoration d;
        d.color =
            theme().style() == VeskThemeStyle::dorvaneV2 ? theme().colors().surfaceSecondary : theme().colors().surface;
        d.radius = theme().chrome().borderRadius;
        // A sunken well in a bevelled look, as the strip's fill is the page's.
        if (theme().chrome().bevel) d.border = theme().chrome().bevel->sunken();
        d.paint(p, QRectF(rect()));
    }

private:
    InlineTabBar *bar_;
};
} // namespace

InlineTabBar::InlineTabBar(const QList<TabItem> &tabs, std::function<void(int)> onTabChange, QWidget *parent)
    : VeskWidget(parent), tabs_(tabs), onTabChange_(std::move(onTabChange)), strip_(new TabStrip(this)),
      pages_(new QStackedWidget) {
    setObjectName(QStringLiteral("inlineTabBar"));
    strip_->setObjectName(QStringLiteral("tabStrip"));
    auto *stripRow = new QHBoxLayout(strip_);
    stripRow->setSpacing(0);
    // The first button is made selected to match selected_ = 0, and the stack shows its first page
    // by itself, so setIndex() is not called here and onTabChange_ stays silent during
    // construction.
    for (int i = 0; i < tabs_.size(); ++i) {
        auto *b = new VeskTabItem(
            tabs_[i].label, [this, i] { setIndex(i); }, tabs_[i].icon, i == 0);
        // The strip is the single Tab stop and moves between the buttons with its keys.
        b->setTabStop(false);
        static_cast<TabStrip *>(strip_)->watch(b);
        buttons_.append(b);
        stripRow->addWidget(b, 0, Qt::AlignVCenter);
        // A tab without a view gets an empty page, or the pages after it would no longer match
        // their tab index.
        pages_->addWidget(tabs_[i].child ? tabs_[i].child : new QWidget);
    }
    strip_->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);

    // The strip scrolls sideways when the tabs are wider than the bar, its
    // scroll bar under it (a large text size, a narrow window).
    auto *scroll = scroll_ = new QScrollArea;
    VeskScrollArea::useKitScrollBars(scroll);
    // Only a frame for its content: Tab goes to the controls inside, not to it.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setObjectName(QStringLiteral("tabStripScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    scroll->setAutoFillBackground(false);
    scroll->viewport()->setAutoFillBackground(false);
    auto *holder = new QWidget;
    auto *hl = new QHBoxLayout(holder);
    hl->setContentsMargins(0, 0, 0, 0);
    hl->addWidget(strip_);
    hl->addStretch(1);
    scroll->setWidget(holder);
    holder->setAutoFillBackground(false);
    // The row's height follows whether the scroll bar shows.
    scroll->installEventFilter(this);
    // Both are watched because either side of the comparison in fitStripRow() can change: the
    // row's width or the width the tabs need.
    holder->installEventFilter(this);

    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->addWidget(scroll);
    col->addWidget(pages_, 1);
    // Comes last because it uses the bar's layout, the strip's layout and the scroll area, which
    // must all exist by now.
    applyLook();
}

// The margins are part of the strip's height, so the row is fitted after they are set.
void InlineTabBar::applyLook() {
    const bool dorvane = theme().style() == VeskThemeStyle::dorvaneV2;
    if (dorvane) strip_->layout()->setContentsMargins(3, 3, 3, 3);
    else strip_->layout()->setContentsMargins(4, 5, 4, 5);
    static_cast<QVBoxLayout *>(layout())->setSpacing(dorvane ? 12 : 16);
    fitStripRow();
}

// If the tabs need 500 pixels and the row has 400, a strip 36 high with a scroll bar 12 high makes
// the row 48; at 600 wide it is 36 again. Only the height is set here, so the resize this causes
// finds the same width and settles at once.
void InlineTabBar::fitStripRow() {
    const bool scrolls = scroll_->widget()->minimumSizeHint().width() > scroll_->width();
    const int bar = scrolls ? scroll_->horizontalScrollBar()->sizeHint().height() : 0;
    scroll_->setFixedHeight(strip_->sizeHint().height() + bar);
}

bool InlineTabBar::eventFilter(QObject *watched, QEvent *event) {
    if ((watched == scroll_ && event->type() == QEvent::Resize) ||
        (watched == scroll_->widget() && event->type() == QEvent::LayoutRequest))
        fitStripRow();
    return VeskWidget::eventFilter(watched, event);
}

void InlineTabBar::themeChanged() {
    applyLook();
    VeskWidget::themeChanged();
}

void InlineTabBar::setIndex(int index) {
    if (index < 0 || index >= tabs_.size())
        throw std::out_of_range(
            QStringLiteral("Index out of bounds: index=%1, tabs.length=%2").arg(index).arg(tabs_.size()).toStdString());
    // Nothing has changed before this point, so an index that throws leaves the old selection
    // whole. The new one is stored first because moved() reads it back through selectedIndex(),
    // and the callback runs last so that it finds the bar fully updated.
    selected_ = index;
    for (int i = 0; i < buttons_.size(); ++i) buttons_[i]->setSelected(i == index);
    pages_->setCurrentIndex(index);
    scroll_->ensureWidgetVisible(buttons_[index], 0, 0);
    static_cast<TabStrip *>(strip_)->moved();
    if (onTabChange_) onTabChange_(index);
}
