/*
 * Lays out one setting and, when it has an action, makes the whole row a button. Mouse, keyboard
 * and accessibility actions all end in run, so they behave alike. Whether onTap is set decides the
 * cursor, the key activation and the hover tint together.
 */
#include "ui/widgets/settings/VeskSettingsRow.h"

#include "ui/widgets/core/VeskActionErrors.h"
#include "ui/widgets/core/VeskText.h"
#include "ui/widgets/core/VeskTextView.h"
#include "ui/widgets/inputs/VeskCheckbox.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

VeskSettingsRow::VeskSettingsRow(const QString &title, const VeskSettingsRowOptions &options, QWidget *parent)
    : VeskWidget(parent), title_(title), options_(options) {
    setObjectName(QStringLiteral("veskSettingsRow"));
    auto *row = new QHBoxLayout(this);
    row->setSpacing(0);
    if (options_.checkbox) {
        row->addWidget(options_.checkbox, 0, Qt::AlignVCenter);
        row->addSpacing(12);
    }
    auto *col = new QVBoxLayout;
    col->setSpacing(2);
    VeskTextOptions t;
    t.ellipsis = false;
    // Drops the fixed colour so that the error role set below decides it.
    if (options_.destructive) t.color = std::nullopt;
    auto *titleView = VeskText::primary13(title, t);
    titleView->setObjectName(QStringLiteral("settingsRowTitle"));
    if (options_.destructive) {
        VeskTextStyle s = titleView->textStyle();
        s.role = &VeskColor::error;
        titleView->setTextStyle(s);
    }
    col->addWidget(titleView);
    VeskTextOptions d;
    d.color = options_.descriptionColor;
    description_ = VeskText::secondary12(options_.description, d);
    description_->setObjectName(QStringLiteral("settingsRowDescription"));
    col->addWidget(description_);
    row->addLayout(col, 1);
    // Only now that it belongs to the row: shown while it had no parent it
    // would open as a window of its own and take the main window's focus.
    description_->setVisible(!options_.description.isEmpty());
    if (options_.trailing) {
        row->addSpacing(16);
        row->addWidget(options_.trailing, 0, Qt::AlignVCenter);
    }
    // Without an action the row takes no activation keys and keeps the normal cursor.
    if (options_.onTap) {
        setCursor(Qt::PointingHandCursor);
        setKeyActivation(VeskKeys::spaceAndEnter);
    }
    applyLook();
}

// Clears any fixed colour given in the options, so the role decides from here on. The visibility
// is set again each time, so a description hidden as empty comes back with its next text.
void VeskSettingsRow::setDescription(const QString &text, VeskColor::Role role) {
    VeskTextStyle s = description_->textStyle();
    s.role = role;
    s.color = std::nullopt;
    description_->setTextStyle(s);
    description_->setText(text);
    description_->setVisible(!text.isEmpty());
}

// Does nothing on a row without an action, so callers need not check first.
void VeskSettingsRow::run() {
    if (options_.onTap) VeskActionErrors::call(this, options_.onTap);
}

// Needs the row's layout to exist, which is why the constructor calls it last.
void VeskSettingsRow::applyLook() {
    if (theme().style() == VeskThemeStyle::dorvaneV2) layout()->setContentsMargins(16, 12, 16, 12);
    else layout()->setContentsMargins(12, 10, 12, 10);
}

void VeskSettingsRow::themeChanged() {
    applyLook();
    VeskWidget::themeChanged();
}

// Paints only the hover tint, the text colour at 4% opacity; titles and controls are child widgets
// drawn on top.
void VeskSettingsRow::paintEvent(QPaintEvent *) {
    if (!hovered_ || !options_.onTap) return;
    QPainter p(this);
    p.fillRect(rect(), veskWithOpacity(theme().colors().text, 0.04));
}

void VeskSettingsRow::enterEvent(QEnterEvent *) {
    // Leaves hovered_ false on a row without an action, so isHovered reports only rows that can be
    // tapped.
    if (!options_.onTap) return;
    hovered_ = true;
    update();
}

void VeskSettingsRow::leaveEvent(QEvent *) {
    hovered_ = false;
    update();
}

void VeskSettingsRow::mouseReleaseEvent(QMouseEvent *event) {
    // Qt sends the release to the widget that was pressed even when the pointer has left it, so
    // dragging off the row before letting go cancels the tap.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) run();
}
