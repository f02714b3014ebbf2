/*
 * Lays out the top bar, page entries followed by a trailing and a bell slot above a divider, and
 * keeps it in step with the router. A tap runs the route's own action or sets the router's index;
 * the router's signal then leads to follow(), which moves selection, underline and keyboard home.
 * routes_, tabs_ and boxes_ run in parallel, indexed by position. The entries sit in a flow
 * layout, and fitHeight() narrows their gap and then lets the bar grow when they wrap.
 */
#include "ui/shell/nav/TopNav.h"

#include "ui/routing/TabRouter.h"
#include "ui/shell/nav/CompactBarsWidth.h"
#include "ui/shell/nav/QtTab.h"
#include "ui/widgets/containers/VeskFlowLayout.h"
#include "ui/widgets/core/VeskAccessible.h"
#include "ui/widgets/core/VeskRovingFocus.h"
#include "ui/widgets/core/VeskSeparator.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// The box around one entry: its one-pixel bottom border carries the underline.
class TopNavTabBox : public QWidget {
public:
    explicit TopNavTabBox(QtTab *tab) {
        auto *l = new QVBoxLayout(this);
        // Keeps the tab, a child that paints after its box, off the row that holds the underline.
        l->setContentsMargins(0, 0, 0, 1);
        l->addWidget(tab);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    }
    void setUnderlined(bool on) {
        if (on == underlined_) return;
        underlined_ = on;
        update();
    }
    bool underlined() const { return underlined_; }

protected:
    void paintEvent(QPaintEvent *) override {
        if (!underlined_) return;
        QPainter p(this);
        p.fillRect(QRect(0, height() - 1, width(), 1), QColor::fromRgba(TopNav::underlineColor));
    }

private:
    bool underlined_ = false;
};

// The entries as a screen reader's page tab list.
class TopNavTabList : public QWidget, public VeskAccessibleSource {
public:
    QAccessible::Role accessibleRole() const override { return QAccessible::PageTabList; }
    QString accessibleText() const override { return QStringLiteral("Pages"); }
};

} // namespace

TopNav::TopNav(TabRouter *router, std::vector<TopNavRoute> routes, QWidget *trailing, QWidget *bell, QWidget *parent)
    : VeskWidget(parent), router_(router), routes_(std::move(routes)), trailing_(trailing), bell_(bell) {
    setObjectName(QStringLiteral("topNav"));
    setFixedHeight(barHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    row_ = new QWidget;
    row_->setObjectName(QStringLiteral("topNavRow"));
    rowLayout_ = new QHBoxLayout(row_);
    // Writes to rowLayout_, so it can run only once that layout exists.
    applyPadding();
    tabsHolder_ = new TopNavTabList;
    tabsHolder_->setObjectName(QStringLiteral("topNavTabs"));
    tabsHolder_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // An explicit minimum overrides the one the layout asks for, so the holder can become narrower
    // than its entries and they wrap instead of holding the window wide.
    tabsHolder_->setMinimumWidth(1);
    tabsLayout_ = new VeskFlowLayout(gap(), 0, tabsHolder_);
    tabsLayout_->setContentsMargins(0, 0, 0, 0);
    tabsHolder_->installEventFilter(this);
    for (std::size_t p = 0; p < routes_.size(); ++p) {
        const TopNavRoute &route = routes_[p];
        // Created unselected, as follow() at the end of the constructor marks the active one. The
        // position is captured by value, and tap() finds the route by it.
        auto *tab = new QtTab(route.label, route.icon, false, [this, p] { tap(int(p)); });
        if (!route.accessibleName.isEmpty()) tab->setAccessibleName(route.accessibleName);
        tab->setObjectName(QStringLiteral("topNavTab%1").arg(p));
        auto *box = new TopNavTabBox(tab);
        tabs_.push_back(tab);
        boxes_.push_back(box);
        tabsLayout_->addWidget(box);
    }
    // One Tab stop, the selected entry; the arrows move between the entries
    // and Enter or Space opens the one with the focus.
    roving_ = new VeskRovingFocus(this);
    roving_->setMembers(QList<QWidget *>(tabs_.begin(), tabs_.end()));
    rowLayout_->addWidget(tabsHolder_, 1, Qt::AlignVCenter);
    // An empty widget stands in for a slot that was not given, so trailing_ and bell_ are non-null
    // from here on.
    if (!trailing_) trailing_ = new QWidget;
    rowLayout_->addWidget(trailing_, 0, Qt::AlignVCenter);
    if (!bell_) {
        bell_ = new QWidget;
        bell_->setObjectName(QStringLiteral("notificationBellSlot"));
    }
    rowLayout_->addWidget(bell_, 0, Qt::AlignVCenter);
    col->addWidget(row_, 1);
    col->addWidget(new VeskSeparator(&VeskColor::divider));
    // First values only: the gap depends on the window's width, so the show and resize handlers
    // set it again.
    rowLayout_->setSpacing(gap());
    tabsLayout_->setSpacing(gap());
    // The connection is tied to guard_ and ends when that member is destroyed, earlier than the
    // QObject base would drop it, so a late signal does not run follow() on a bar whose members
    // are gone.
    if (router_) connect(router_, &TabRouter::activeIndexChanged, &guard_, [this] { follow(); });
    follow();
}

// Without a router this is -1, which selects no entry.
int TopNav::activeIndex() const { return router_ ? router_->activeIndex() : -1; }

QWidget *TopNav::activeTab() const {
    const int active = activeIndex();
    return active >= 0 && active < int(tabs_.size()) ? tabs_[std::size_t(active)] : nullptr;
}

void TopNav::follow() {
    const int active = activeIndex();
    for (std::size_t p = 0; p < routes_.size(); ++p) {
        tabs_[p]->setSelected(active == int(p));
        // Selection goes by position, the underline by the route's tabIndex where it has one. With
        // index 1 active, an entry at position 3 whose tabIndex is 1 is underlined but not
        // selected. The cast relies on the constructor putting only TopNavTabBox objects into
        // boxes_.
        static_cast<TopNavTabBox *>(boxes_[p])->setUnderlined(active == routes_[p].tabIndex.value_or(int(p)));
    }
    roving_->setHome(active >= 0 && active < int(tabs_.size()) ? tabs_[std::size_t(active)] : nullptr);
}

bool TopNav::isUnderlined(int position) const {
    return static_cast<TopNavTabBox *>(boxes_.at(std::size_t(position)))->underlined();
}

void TopNav::tap(int position) {
    // Needed besides the disabled row, because a tab's accessibility press arrives here without a
    // mouse or key event.
    if (disabled_) return;
    const TopNavRoute &route = routes_[std::size_t(position)];
    // A route with its own action replaces the page switch, and the router is not told. Otherwise
    // the position itself serves as the router's index.
    if (route.onTap) {
        route.onTap();
        return;
    }
    if (router_) router_->setActiveIndex(position);
}

// The right margin depends on whether the look is bevelled, so themeChanged() has to apply it
// again.
void TopNav::applyPadding() { rowLayout_->setContentsMargins(16, 0, theme().chrome().bevel ? bevelEndPadding : 0, 4); }

void TopNav::themeChanged() {
    applyPadding();
    VeskWidget::themeChanged();
}

int TopNav::gap() const { return CompactBarsWidth::compact(this) ? 16 : 30; }

void TopNav::setBarDisabled(bool disabled) {
    if (disabled == disabled_) return;
    disabled_ = disabled;
    if (disabled) {
        auto *fade = new QGraphicsOpacityEffect(row_);
        fade->setOpacity(0.4);
        row_->setGraphicsEffect(fade);
    } else {
        // The widget owns its effect, and setting null deletes the fade; no pointer to it may be
        // kept.
        row_->setGraphicsEffect(nullptr);
    }
    row_->setAttribute(Qt::WA_TransparentForMouseEvents, disabled);
    // Inert to the keyboard as well: no Tab stop on a bar that does nothing.
    // The kit paints by the look, not by the enabled state: only the fade shows.
    row_->setEnabled(!disabled);
}

// height() is the fixed height last set by the constructor or fitHeight(), so the hint grows with
// the wrapped runs.
QSize TopNav::sizeHint() const { return QSize(VeskWidget::sizeHint().width(), height()); }

bool TopNav::eventFilter(QObject *watched, QEvent *event) {
    // A layout request covers entries that change size or are hidden while the bar keeps its
    // width. fitHeight() may resize the holder and so come back here; it sets only values that
    // differ, which ends the cycle.
    if (watched == tabsHolder_ && (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest))
        fitHeight();
    return VeskWidget::eventFilter(watched, event);
}

int TopNav::tabGap() const { return tabsLayout_->spacing(); }

// The bar keeps its height while the entries fit on one run and grows by a
// run where they wrap. Before they wrap, the gap between them narrows as far
// as the compact one.
void TopNav::fitHeight() {
    int entries = 0;
    int visible = 0;
    for (QWidget *b : boxes_) {
        // isHidden() and not isVisible(), which would be false for every entry until the window is
        // shown.
        if (b->isHidden()) continue;
        entries += b->sizeHint().width();
        ++visible;
    }
    int gap = this->gap();
    // Guards the division for a single entry and skips a holder that has not been given a width
    // yet.
    if (visible > 1 && tabsHolder_->width() > 1) {
        const int fits = (tabsHolder_->width() - entries) / (visible - 1);
        // Five entries of 600 px together in a holder of 700 leave (700 - 600) / 4 = 25, which is
        // used as it is. In 640 px only 10 would fit; the gap stops at 16, the row needs 664, and
        // the entries wrap.
        gap = qBound(qMin(16, gap), fits, gap);
    }
    if (tabsLayout_->spacing() != gap) tabsLayout_->setSpacing(gap);
    const int runs = tabsLayout_->heightForWidth(qMax(1, tabsHolder_->width()));
    if (tabsHolder_->height() != runs) tabsHolder_->setFixedHeight(runs);
    int single = 0;
    for (QWidget *b : boxes_) single = qMax(single, b->sizeHint().height());
    // Only the height beyond the tallest entry is added: a holder of 40 px with entries of 20
    // makes the bar 20 px higher, while a single run adds nothing.
    const int extra = qMax(0, runs - single);
    if (height() != barHeight + extra) setFixedHeight(barHeight + extra);
}

void TopNav::resizeEvent(QResizeEvent *event) {
    // Sets just the spacing between the tabs and the two slots; the gap between the entries is
    // left to fitHeight(), which may narrow it.
    rowLayout_->setSpacing(gap());
    VeskWidget::resizeEvent(event);
    fitHeight();
}

void TopNav::showEvent(QShowEvent *event) {
    rowLayout_->setSpacing(gap());
    VeskWidget::showEvent(event);
    fitHeight();
}
