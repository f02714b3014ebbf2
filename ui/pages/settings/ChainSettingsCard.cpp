#include "ui/pages/settings/ChainSettingsCard.h"

#include "ui/widgets/containers/VeskCard.h"
#include "ui/widgets/containers/VeskSegments.h"
#include "ui/widgets/core/QtPage.h"
#include "ui/widgets/core/VeskTabOrder.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

ChainSettingsCard::ChainSettingsCard(const QString &subtitle, QList<VeskSettingsSection> sections, int selectedIndex,
                                     std::function<void(int)> onSelect, QWidget *parent)
    : QWidget(parent), sections_(std::move(sections)), selected_(selectedIndex), onSelect_(std::move(onSelect)) {
    setObjectName(QStringLiteral("chainSettingsCard"));
    auto *content = new QWidget;
    content_ = new QVBoxLayout(content);
    content_->setContentsMargins(0, 0, 0, 0);
    content_->setSpacing(0);
    content_->addSpacing(8);
    QStringList titles;
    for (const auto &s : sections_) titles.append(s.title);
    shown_ = sections_.isEmpty() ? 0 : qBound(0, selected_, int(sections_.size()) - 1);
    segments_ = new VeskSegments(titles, shown_, [this](int i) {
        if (onSelect_) onSelect_(i);
    });
    segments_->setObjectName(QStringLiteral("settingsSegments"));
    segments_->setKind(VeskSegments::Kind::sections);
    content_->addWidget(segments_, 0, Qt::AlignLeft);
    content_->addSpacing(16);

    VeskCardOptions o;
    o.title = QStringLiteral("Settings");
    o.subtitle = subtitle;
    o.withPadding = true;
    o.withCloseButton = false;
    card_ = new VeskCard(content, o);
    card_->setMaximumWidth(maxWidth);

    auto *holder = new QWidget;
    auto *row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(card_, 1);
    row->addStretch(0);
    // The card scrolls whole in the page, its title and segments with the
    // section: at a large text size a section scrolled on its own under them
    // would keep only a strip of the window.
    auto *page = new QtPage(holder, nullptr, true);
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(page);
    showSection();
}

void ChainSettingsCard::setSelectedIndex(int index) {
    selected_ = index;
    showSection();
}

void ChainSettingsCard::showSection() {
    if (sections_.isEmpty()) return;
    shown_ = qBound(0, selected_, int(sections_.size()) - 1);
    segments_->setSelectedIndex(shown_);
    delete sectionView_;
    sectionView_ = sections_[shown_].builder ? sections_[shown_].builder() : new QWidget;
    if (sectionView_->objectName().isEmpty()) sectionView_->setObjectName(QStringLiteral("settingsSection"));
    content_->addWidget(sectionView_, 1);
    // A section that scrolls its own body is given the body's whole height,
    // so the page's one scroll bar moves it.
    section_ = sectionView_->findChild<QScrollArea *>();
    sectionBody_ = section_ ? section_->widget() : nullptr;
    if (sectionBody_) {
        sectionBody_->installEventFilter(this);
        fitSection();
    }
    // The new section's controls come after the segments for Tab.
    veskTabInPlace(this);
}

void ChainSettingsCard::fitSection() {
    QWidget *body = section_ ? section_->widget() : nullptr;
    if (!body) return;
    const int width = section_->viewport()->width();
    const int height = body->hasHeightForWidth() ? body->heightForWidth(width) : body->sizeHint().height();
    const int needed = height + section_->frameWidth() * 2;
    if (section_->minimumHeight() != needed) section_->setMinimumHeight(needed);
}

bool ChainSettingsCard::eventFilter(QObject *watched, QEvent *event) {
    // The body is compared, not asked of the scroll view: while the view is
    // being destroyed its body still sends events, and the view is no
    // longer a scroll view then.
    if (sectionBody_ && watched == sectionBody_ &&
        (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Resize))
        fitSection();
    return QWidget::eventFilter(watched, event);
}
