#include "ui/pages/settings/SidechainSettingsPage.h"

#include "ui/pages/settings/ChainSettingsCard.h"
#include "ui/routing/PlaceholderPage.h"
#include "ui/widgets/core/VeskTabOrder.h"
#include "ui/widgets/dialogs/VeskDialogRoute.h"
#include "ui/widgets/settings/VeskSettingsScaffold.h"

#include <QApplication>
#include <QVBoxLayout>

namespace {

QPointer<SidechainSettingsPage> &liveState() {
    static QPointer<SidechainSettingsPage> page;
    return page;
}

std::optional<int> &pending() {
    static std::optional<int> section;
    return section;
}

SidechainSettingsPage::SectionBuilders &builders() {
    static SidechainSettingsPage::SectionBuilders b;
    return b;
}

const QString kSubtitle = QStringLiteral("Manage your Ridovuvi settings");

// The control of `body` the keys are on: the focused one, or the one a menu
// closed for its chosen entry gives the focus back to (the menu holds it,
// hidden, while the entry runs). Null when neither lies in the body.
QWidget *keysIn(QWidget *body) {
    QWidget *focus = QApplication::focusWidget();
    if (focus && !focus->isVisible())
        for (QWidget *w = focus; w; w = w->parentWidget())
            if (auto *back =
                    qobject_cast<QWidget *>(w->property(VeskDialogRoute::kReturnFocusProperty).value<QObject *>())) {
                focus = back;
                break;
            }
    return focus && body->isAncestorOf(focus) ? focus : nullptr;
}

// Where the keys go on in the new body: the control of the same name as the
// one they were on (or as its nearest named holder), else the first control.
QWidget *keysAgainIn(QWidget *body, QWidget *was, QWidget *oldBody) {
    for (QWidget *w = was; w && w != oldBody; w = w->parentWidget()) {
        if (w->objectName().isEmpty()) continue;
        for (QWidget *again : body->findChildren<QWidget *>(w->objectName()))
            if (again->isVisible() && again->isEnabled()) return again;
        break;
    }
    const QList<QWidget *> controls = veskReadingOrder(body);
    return controls.isEmpty() ? nullptr : controls.first();
}

} // namespace

SidechainSettingsPage::SidechainSettingsPage(QWidget *parent) : VeskWidget(parent) {
    setObjectName(QStringLiteral("SidechainSettingsPage"));
    liveState() = this;
    selected_ = qBound(0, pending().value_or(0), sectionCount - 1);
    pending().reset();
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    build();
}

SidechainSettingsPage::~SidechainSettingsPage() {
    // A newer page may have taken over; its reference stays.
    if (liveState() == this) liveState() = nullptr;
}

void SidechainSettingsPage::setSection(int section) {
    if (SidechainSettingsPage *page = liveState()) {
        page->setSelectedIndex(section);
        return;
    }
    pending() = section;
}

SidechainSettingsPage *SidechainSettingsPage::live() { return liveState(); }

std::optional<int> SidechainSettingsPage::pendingSection() { return pending(); }

void SidechainSettingsPage::setSectionBuilders(SectionBuilders b) { builders() = std::move(b); }

QList<VeskSettingsSection> SidechainSettingsPage::sections() const {
    static const std::array<QString, sectionCount> titles = {QStringLiteral("Appearance"), QStringLiteral("Reset"),
                                                             QStringLiteral("About")};
    static const std::array<QString, sectionCount> placeholders = {
        QStringLiteral("SettingsAppearance"), QStringLiteral("SettingsReset"), QStringLiteral("SettingsInfo")};
    QList<VeskSettingsSection> out;
    for (int i = 0; i < sectionCount; ++i) {
        auto builder = builders()[std::size_t(i)];
        if (!builder) builder = [name = placeholders[std::size_t(i)]] { return new PlaceholderPage(name); };
        out.append(VeskSettingsSection{titles[std::size_t(i)], builder});
    }
    return out;
}

void SidechainSettingsPage::setSelectedIndex(int index) {
    if (index < 0 || index >= sectionCount) return;
    selected_ = index;
    if (auto *c = card()) c->setSelectedIndex(index);
    if (auto *s = scaffold()) s->setSelectedIndex(index);
}

void SidechainSettingsPage::build() {
    cardLook_ = theme().style() == VeskThemeStyle::dorvaneV2;
    QWidget *old = body_;
    QWidget *keys = old ? keysIn(old) : nullptr;
    if (old) layout()->removeWidget(old);
    const auto select = [this](int i) { setSelectedIndex(i); };
    if (cardLook_) body_ = new ChainSettingsCard(kSubtitle, sections(), selected_, select);
    else body_ = new VeskSettingsScaffold(kSubtitle, sections(), selected_, select);
    layout()->addWidget(body_);
    // The new body takes the keys before the old one goes: a focused control
    // that goes first passes the focus on to whatever follows the page (the
    // bottom bar), where a screen reader names it before it comes back.
    if (keys) {
        body_->show();
        layout()->activate();
        if (QWidget *again = keysAgainIn(body_, keys, old)) again->setFocus(Qt::OtherFocusReason);
    }
    delete old;
}

void SidechainSettingsPage::themeChanged() {
    // Only a switch between the card look and the others changes the layout;
    // every other look change repaints in place.
    if ((theme().style() == VeskThemeStyle::dorvaneV2) != cardLook_) build();
    VeskWidget::themeChanged();
}

ChainSettingsCard *SidechainSettingsPage::card() const { return qobject_cast<ChainSettingsCard *>(body_); }

VeskSettingsScaffold *SidechainSettingsPage::scaffold() const { return qobject_cast<VeskSettingsScaffold *>(body_); }

QWidget *SidechainSettingsPage::sectionView() const {
    if (auto *c = card()) return c->sectionView();
    if (auto *s = scaffold()) return s->sectionView();
    return nullptr;
}
