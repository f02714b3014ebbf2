/*
 * Lays out a settings page whose header and section list are built once, while the section's view
 * is rebuilt on each selection. A pick in the list goes out through the onSelect_ callback, and
 * setSelectedIndex() brings the new section in. A theme change only adjusts spacing, widths and
 * the separator, so the current view keeps its state.
 */
#include "ui/widgets/settings/VeskSettingsScaffold.h"

#include "ui/theme/VeskTheme.h"
#include "ui/widgets/core/VeskTabOrder.h"

#include "ui/widgets/core/VeskSeparator.h"
#include "ui/widgets/core/VeskText.h"
#include "ui/widgets/core/VeskTextView.h"
#include "ui/widgets/settings/SettingsNavigation.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

VeskSettingsScaffold::VeskSettingsScaffold(const QString &subtitle, QList<VeskSettingsSection> sections,
                                           int selectedIndex, std::function<void(int)> onSelect, QWidget *parent)
    : VeskWidget(parent), subtitle_(subtitle), sections_(std::move(sections)), selected_(selectedIndex),
      onSelect_(std::move(onSelect)) {
    setObjectName(QStringLiteral("veskSettingsScaffold"));
    // build() casts layout() to QVBoxLayout, so this must come first.
    new QVBoxLayout(this);
    build();
}

void VeskSettingsScaffold::themeChanged() {
    applyLook();
    VeskWidget::themeChanged();
}

// Keeps the index as given; showSection() clamps it. With 4 sections, 7 shows section 3 and -2
// shows section 0.
void VeskSettingsScaffold::setSelectedIndex(int index) {
    selected_ = index;
    showSection();
}

void VeskSettingsScaffold::build() {
    auto *col = static_cast<QVBoxLayout *>(layout());
    col->setSpacing(0);
    auto *header = new QHBoxLayout;
    header->setSpacing(12);
    VeskTextOptions bold;
    bold.bold = true;
    header->addWidget(VeskText::primary20(QStringLiteral("Settings"), bold), 0, Qt::AlignBaseline);
    auto *sub = VeskText::secondary13(subtitle_);
    sub->setObjectName(QStringLiteral("settingsSubtitle"));
    header->addWidget(sub, 0, Qt::AlignBaseline);
    header->addStretch(1);
    col->addLayout(header);
    col->addSpacing(12);
    separator_ = new VeskSeparator(&VeskColor::divider);
    col->addWidget(separator_);
    // A widget rather than layout spacing, so that applyLook() can hide it along with the
    // separator.
    separatorGap_ = new QWidget;
    separatorGap_->setFixedHeight(12);
    col->addWidget(separatorGap_);
    row_ = new QHBoxLayout;
    QStringList titles;
    for (const auto &s : sections_) titles.append(s.title);
    shown_ = qBound(0, selected_, int(sections_.size()) - 1);
    // The lambda reads onSelect_ at the time of the pick, so a callback replaced by setOnSelect()
    // takes effect without a rebuild.
    nav_ = SettingsNavigation::create(titles, 160, shown_, [this](int i) {
        if (onSelect_) onSelect_(i);
    });
    row_->addWidget(nav_, 0, Qt::AlignTop);
    col->addLayout(row_, 1);
    // Uses the separator, gap, row and list without null checks, so all four must exist by now.
    applyLook();
    showSection();
}

// Paddings, widths and the separator follow the look; the views stay.
void VeskSettingsScaffold::applyLook() {
    // It fills itself wholly: nothing under it needs painting.
    setAttribute(Qt::WA_OpaquePaintEvent, theme().colors().background.alpha() == 255);
    const bool d = theme().style() == VeskThemeStyle::dorvaneV2;
    const int pad = d ? 12 : 16;
    layout()->setContentsMargins(pad, pad, pad, pad);
    separator_->setVisible(!d);
    separatorGap_->setVisible(!d);
    row_->setSpacing(d ? 12 : 20);
    // The list's width grows with text larger than 100 %, so its titles stay whole.
    const qreal scale = qMax<qreal>(1.0, VeskTheme::holderFor(this).kitTextScale());
    // At a text scale of 1.5 the widths become 300 or 240; at 0.8 they stay 200 or 160.
    nav_->setFixedWidth(qRound((d ? 200 : 160) * scale));
}

void VeskSettingsScaffold::showSection() {
    if (sections_.isEmpty()) return;
    shown_ = qBound(0, selected_, int(sections_.size()) - 1);
    nav_->setSelectedIndex(shown_);
    // Deleting the view also takes it out of row_. Pointers got earlier from sectionView() dangle
    // from here on, even if the index is unchanged.
    delete sectionView_;
    // Without a builder a blank widget fills the place. A builder that is set must return a
    // widget, since it is used at once.
    sectionView_ = sections_[shown_].builder ? sections_[shown_].builder() : new QWidget;
    if (sectionView_->objectName().isEmpty()) sectionView_->setObjectName(QStringLiteral("settingsSection"));
    row_->addWidget(sectionView_, 1);
    // The new section's controls go after the section list for Tab, not to the window's end.
    veskTabInPlace(this);
}

// Has to cover the whole rect: with WA_OpaquePaintEvent set, Qt doesn't clear what was there
// before.
void VeskSettingsScaffold::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.fillRect(rect(), theme().colors().background);
}
