/*
 * Stacks a title and a subtitle in one column, with spacer items as the gaps. The constructor
 * builds the column once; applyForm() then sets the text styles and the outer gaps, and runs again
 * on a theme change, so the same widgets serve both forms.
 */
#include "ui/pages/wallet/BootTitle.h"

#include "core/models/LookEnums.h"
#include "ui/widgets/core/VeskText.h"
#include "ui/widgets/core/VeskTextView.h"

#include <QSpacerItem>
#include <QVBoxLayout>

namespace {

VeskTextOptions centred() {
    VeskTextOptions o;
    o.align = Qt::AlignHCenter;
    return o;
}

} // namespace

BootTitle::BootTitle(const QString &title, const QString &subtitle, Kind kind, QWidget *parent)
    : VeskWidget(parent), kind_(kind), column_(new QVBoxLayout(this)),
      above_(new QSpacerItem(0, 30, QSizePolicy::Minimum, QSizePolicy::Fixed)),
      between_(new QSpacerItem(0, 24, QSizePolicy::Minimum, QSizePolicy::Fixed)),
      below_(new QSpacerItem(0, 30, QSizePolicy::Minimum, QSizePolicy::Fixed)), title_(VeskText::primary40(title)),
      subtitle_(VeskText::primary15(subtitle, centred())) {
    title_->setObjectName(QStringLiteral("bootTitle"));
    title_->setAccessibleRole(QAccessible::Heading);
    subtitle_->setObjectName(QStringLiteral("bootSubtitle"));
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(0);
    // The layout owns the spacers from here on; the pointers are kept only to resize them.
    column_->addItem(above_);
    column_->addWidget(title_);
    column_->addItem(between_);
    column_->addWidget(subtitle_);
    column_->addItem(below_);
    // Also centres the title, which was made above without centred().
    applyForm();
}

void BootTitle::setTexts(const QString &title, const QString &subtitle) {
    title_->setText(title);
    subtitle_->setText(subtitle);
}

// Asked of the theme at the call, not stored, so it cannot lag behind a change of look.
bool BootTitle::isCompact() const { return kind_ == Kind::unlock && theme().style() == VeskThemeStyle::dorvaneV2; }

void BootTitle::themeChanged() {
    applyForm();
    VeskWidget::themeChanged();
}

void BootTitle::applyForm() {
    const bool compact = isCompact();
    VeskTextOptions o = centred();
    title_->setTextStyle(VeskText::style(compact ? VeskText::Kind::primary24 : VeskText::Kind::primary40, o));
    subtitle_->setTextStyle(VeskText::style(compact ? VeskText::Kind::secondary13 : VeskText::Kind::primary15, o));
    const int outer = compact ? 40 : 30;
    above_->changeSize(0, outer, QSizePolicy::Minimum, QSizePolicy::Fixed);
    below_->changeSize(0, outer, QSizePolicy::Minimum, QSizePolicy::Fixed);
    // A spacer does not tell its layout that its size changed: without this the old heights would
    // stay in use.
    column_->invalidate();
}
