/*
 * Lays out a page's header row, an optional back button followed by the title, and fills its
 * background from the theme. One function derives the foreground colour and pushes it to the
 * palette and the button, both at construction and on each theme change.
 */
#include "ui/widgets/core/VeskAppBar.h"

#include "ui/widgets/buttons/VeskButton.h"

#include <QHBoxLayout>
#include <QPainter>
#include <algorithm>

VeskAppBar::VeskAppBar(QWidget *title, std::function<void()> onBack, QWidget *parent) : VeskWidget(parent) {
    setObjectName(QStringLiteral("veskAppBar"));
    // 25 px, taller only when its title grows past it with the text size.
    setMinimumHeight(kHeight);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto *l = new QHBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(8);
    if (onBack) {
        VeskButtonOptions o;
        o.variant = ButtonVariant::icon;
        o.small = true;
        o.icon = VeskSvgAsset::chevronLeft;
        o.iconWidth = 14;
        o.iconHeight = 14;
        o.padding = QMarginsF(4, 4, 4, 4);
        back_ = new VeskButton(QString(), VeskButton::sync(std::move(onBack)), o);
        back_->setObjectName(QStringLiteral("appBarBack"));
        back_->setAccessibleName(QStringLiteral("Back"));
        l->addWidget(back_, 0, Qt::AlignVCenter);
    }
    // Stretch 1 against the button's 0 gives the title all the width that is left.
    if (title) l->addWidget(title, 1, Qt::AlignVCenter);
    // Its height before any layout has placed it.
    resize(width(), std::max(kHeight, l->sizeHint().height()));
    // Comes after the button is created, since the button is coloured here as well.
    applyForeground();
}

QColor VeskAppBar::foregroundColor() const {
    return theme().style() == VeskThemeStyle::dorvaneV2 ? theme().colors().text : theme().colors().icon;
}

void VeskAppBar::applyForeground() {
    QPalette pal = palette();
    // Child widgets inherit WindowText unless they set their own, which is how a plain label used
    // as title gets the colour.
    pal.setColor(QPalette::WindowText, foregroundColor());
    setPalette(pal);
    // Null when the bar was built without a back callback.
    if (back_) back_->setTextColor(foregroundColor());
}

void VeskAppBar::themeChanged() {
    applyForeground();
    VeskWidget::themeChanged();
}

void VeskAppBar::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.fillRect(rect(), theme().colors().background);
}
