#include "ui/widgets/containers/InlineTabBar.h"

#include "ui/widgets/containers/VeskTabItem.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <stdexcept>

namespace {
// The filled strip behind the tab buttons.
class TabStrip : public VeskWidget {
public:
    using VeskWidget::VeskWidget;

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        VeskBoxDecoration d;
        d.color = theme().style() == VeskThemeStyle::dorvaneV2 ? theme().colors().surfaceSecondary
                                                                : theme().colors().surface;
        d.radius = theme().chrome().borderRadius;
        // A sunken well in a bevelled look, as the strip's fill is the page's.
        if (theme().chrome().bevel) d.border = theme().chrome().bevel->sunken();
        d.paint(p, QRectF(rect()));
    }
};
} // namespace

InlineTabBar::InlineTabBar(const QList<TabItem> &tabs, std::function<void(int)> onTabChange, QWidget *parent)
    : VeskWidget(parent), tabs_(tabs), onTabChange_(std::move(onTabChange)), strip_(new TabStrip),
      pages_(new QStackedWidget) {
    setObjectName(QStringLiteral("inlineTabBar"));
    strip_->setObjectName(QStringLiteral("tabStrip"));
    auto *stripRow = new QHBoxLayout(strip_);
    stripRow->setSpacing(0);
    for (int i = 0; i < tabs_.size(); ++i) {
        auto *b = new VeskTabItem(tabs_[i].label, [this, i] { setIndex(i); }, tabs_[i].icon, i == 0);
        buttons_.append(b);
        stripRow->addWidget(b, 0, Qt::AlignVCenter);
        pages_->addWidget(tabs_[i].child ? tabs_[i].child : new QWidget);
    }
    strip_->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);

    // The strip scrolls sideways when the tabs are wider than the bar.
    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("tabStripScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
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

    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->addWidget(scroll);
    col->addWidget(pages_, 1);
    applyLook();
}

void InlineTabBar::applyLook() {
    const bool dorvane = theme().style() == VeskThemeStyle::dorvaneV2;
    if (dorvane)
        strip_->layout()->setContentsMargins(3, 3, 3, 3);
    else
        strip_->layout()->setContentsMargins(4, 5, 4, 5);
    static_cast<QVBoxLayout *>(layout())->setSpacing(dorvane ? 12 : 16);
    auto *scroll = static_cast<QScrollArea *>(layout()->itemAt(0)->widget());
    scroll->setFixedHeight(strip_->sizeHint().height());
}

void InlineTabBar::themeChanged() {
    applyLook();
    VeskWidget::themeChanged();
}

void InlineTabBar::setIndex(int index) {
    if (index < 0 || index >= tabs_.size())
        throw std::out_of_range(QStringLiteral("Index out of bounds: index=%1, tabs.length=%2")
                                    .arg(index)
                                    .arg(tabs_.size())
                                    .toStdString());
    selected_ = index;
    for (int i = 0; i < buttons_.size(); ++i) buttons_[i]->setSelected(i == index);
    pages_->setCurrentIndex(index);
    if (onTabChange_) onTabChange_(index);
}
