#include "ui/widgets/inputs/VeskDropdownBase.h"

#include "ui/widgets/containers/VeskMenu.h"
#include "ui/widgets/containers/VeskMenuItem.h"
#include "ui/widgets/containers/VeskMenuLayer.h"
#include "ui/widgets/core/VeskElision.h"
#include "ui/widgets/core/VeskOverlayHost.h"
#include "ui/widgets/core/VeskSvg.h"
#include "ui/widgets/core/VeskText.h"
#include "ui/widgets/core/VeskTextView.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>

namespace {
constexpr int kPadH = 12;
constexpr int kPadV = 6;
constexpr int kChevron = 13;
constexpr int kMinGap = 8;
} // namespace

// The chevron is an icon beside the text: it grows with the text size, and so
// does the gap before it.
int VeskDropdownBase::chevronSide() const { return int(std::lround(kChevron * textScale())); }
int VeskDropdownBase::chevronGap() const { return int(std::lround(kMinGap * textScale())); }

VeskDropdownBase::VeskDropdownBase(QList<VeskDropdownEntry> entries, QString hint, QWidget *parent)
    : VeskWidget(parent), entries_(std::move(entries)), hint_(std::move(hint)) {
    setObjectName(QStringLiteral("veskDropdown"));
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setKeyActivation(VeskKeys::focusOnly);
    rebuildTrigger();
}

QString VeskDropdownBase::accessibleValueText() const {
    return shown_ && *shown_ < entries_.size() ? entries_[*shown_].label : QString();
}

void VeskDropdownBase::addAccessibleState(QAccessible::State &state) const {
    state.hasPopup = true;
    state.expandable = true;
    state.expanded = open_;
    state.collapsed = !open_;
}

void VeskDropdownBase::keyPressEvent(QKeyEvent *event) {
    const int key = event->key();
    if ((event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier &&
        (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space || key == Qt::Key_Down)) {
        event->accept();
        if (!event->isAutoRepeat()) open();
        return;
    }
    VeskWidget::keyPressEvent(event);
}

void VeskDropdownBase::setEntries(QList<VeskDropdownEntry> entries) {
    bool same = entries.size() == entries_.size();
    for (int i = 0; same && i < entries.size(); ++i) same = entries[i].label == entries_[i].label;
    entries_ = std::move(entries);
    rebuildTrigger();
    // An open menu shows the new choices where it is, rather than the ones it
    // opened with until it is opened again.
    if (!same && open_ && layer_ && !layer_->isClosed()) layer_->replaceItems(menuItems());
}

QList<VeskMenuEntity *> VeskDropdownBase::menuItems() {
    QList<VeskMenuEntity *> items;
    for (int i = 0; i < entries_.size(); ++i)
        items.append(new VeskMenuItem(
            makeEntryView(i, false), [this, i] { chosen(i); }, 200));
    return items;
}

void VeskDropdownBase::setShownIndex(std::optional<int> index) {
    // Owners set their value on every redraw: the same entry is kept as it is,
    // unless the caller made its view (it may show more than the entry).
    if (index == shown_ && !callerTrigger_ && !triggerStale_) return;
    shown_ = index;
    rebuildTrigger();
}

void VeskDropdownBase::setHasValue(bool hasValue) {
    hasValue_ = hasValue;
    update();
}

QWidget *VeskDropdownBase::makeEntryView(int index, bool trigger, bool *byCaller) const {
    const VeskDropdownEntry &e = entries_[index];
    QWidget *view = nullptr;
    if (trigger && e.triggerChild) view = e.triggerChild();
    if (!view && e.child) view = e.child();
    if (byCaller) *byCaller = view != nullptr;
    if (!view) {
        VeskTextStyle s;
        s.size = 13;
        s.family = VeskTextStyle::Family::look;
        s.role = &VeskColor::text;
        if (trigger) {
            s.maxLines = 1;
            s.ellipsis = true;
        }
        view = new VeskTextView(e.label, s);
    }
    view->setAttribute(Qt::WA_TransparentForMouseEvents);
    return view;
}

VeskTextStyle VeskDropdownBase::hintStyle() const {
    VeskTextOptions o;
    o.color = theme().chrome().terminal ? theme().colors().textMuted : onAccentColor();
    if (cutsToFit_) {
        o.maxLines = 1;
        o.ellipsis = true;
    }
    return VeskText::style(VeskText::Kind::primary12, o);
}

void VeskDropdownBase::rebuildTrigger() {
    delete trigger_;
    trigger_ = nullptr;
    delete hintView_;
    hintView_ = nullptr;
    callerTrigger_ = false;
    triggerStale_ = false;
    if (shown_ && *shown_ < entries_.size()) {
        trigger_ = makeEntryView(*shown_, true, &callerTrigger_);
        trigger_->setParent(this);
        trigger_->show();
    } else if (!hint_.isEmpty()) {
        hintView_ = new VeskTextView(hint_, hintStyle(), this);
        hintView_->setObjectName(QStringLiteral("dropdownHint"));
        hintView_->setAttribute(Qt::WA_TransparentForMouseEvents);
        hintView_->show();
    }
    updateGeometry();
    QWidget *content = trigger_ ? trigger_ : hintView_;
    if (content && cutsToFit_) VeskElision::markOnPurpose(content);
    placeContent();
    update();
}

void VeskDropdownBase::placeContent() {
    QWidget *content = trigger_ ? trigger_ : hintView_;
    if (!content) return;
    const QSize s = content->sizeHint();
    const int avail = qMax(0, width() - 2 * kPadH - chevronSide() - chevronGap());
    const int h = qMin(s.height(), qMax(0, height() - 2 * kPadV));
    content->setGeometry(kPadH, (height() - h) / 2, qMin(s.width(), avail > 0 ? avail : s.width()), h);
    offerWholeText();
}

// A choice or hint cut to fit is whole in the button's tooltip for as long as
// it is cut; a tooltip of the caller's own is kept.
void VeskDropdownBase::offerWholeText() {
    if (toolTip() != offeredTip_) return;
    const auto *view = qobject_cast<const VeskTextView *>(trigger_ ? trigger_ : hintView_);
    const QString whole = cutsToFit_ && view && view->isCut() ? view->text() : QString();
    if (whole != offeredTip_) setToolTip(whole);
    offeredTip_ = whole;
}

void VeskDropdownBase::resizeEvent(QResizeEvent *event) {
    VeskWidget::resizeEvent(event);
    placeContent();
}

// A look change restyles what is shown rather than making it again: the kit's
// own entry text takes its colour from the look when painted and re-measures
// itself, and only the hint's colour is fixed when it is made. A caller's
// view is made again, as it may have fixed colours of the old look; on screen
// at once, off screen when next shown.
void VeskDropdownBase::themeChanged() {
    if (hintView_) hintView_->setTextStyle(hintStyle());
    if (trigger_ && callerTrigger_) {
        if (isVisible()) rebuildTrigger();
        else triggerStale_ = true;
    }
    placeContent();
    VeskWidget::themeChanged();
}

void VeskDropdownBase::showEvent(QShowEvent *event) {
    if (triggerStale_) rebuildTrigger();
    VeskWidget::showEvent(event);
}

QSize VeskDropdownBase::sizeHint() const {
    QWidget *content = trigger_ ? trigger_ : hintView_;
    const QSize c = content ? content->sizeHint() : QSize(0, 0);
    const int h = qMax(c.height(), chevronSide());
    return QSize(kPadH + c.width() + chevronGap() + chevronSide() + kPadH, h + 2 * kPadV);
}

QSize VeskDropdownBase::minimumSizeHint() const {
    const QSize hint = sizeHint();
    if (!cutsToFit_) return hint;
    const QWidget *content = trigger_ ? trigger_ : hintView_;
    const int least = content ? content->minimumSizeHint().width() : 0;
    return QSize(std::min(hint.width(), kPadH + least + chevronGap() + chevronSide() + kPadH), hint.height());
}

void VeskDropdownBase::setCutsToFit(bool cuts) {
    if (cuts == cutsToFit_) return;
    cutsToFit_ = cuts;
    rebuildTrigger();
}

QColor VeskDropdownBase::fillColor() const {
    if (theme().chrome().terminal) return theme().colors().background;
    // A chosen value shows what lies under it, but a bevelled look's title
    // bar is a gradient no text colour reads on: there it lies on the surface.
    if (hasValue_) return theme().chrome().bevel ? theme().colors().surface : QColor(Qt::transparent);
    return theme().colors().primary;
}

QColor VeskDropdownBase::chevronColor() const {
    if (theme().chrome().terminal) return open_ ? theme().colors().primary : theme().colors().text;
    return hasValue_ ? theme().colors().text : onAccentColor();
}

QColor VeskDropdownBase::onAccentColor() const {
    // White on the accent, or the accent buttons' caption colour where the accent
    // is the buttons' fill (white is unreadable on a light accent such as orange).
    const VeskColor &c = theme().colors();
    return c.primaryButtonBackground == c.primary ? c.primaryButtonText : QColor(Qt::white);
}

void VeskDropdownBase::paintEvent(QPaintEvent *) {
    const auto &chrome = theme().chrome();
    QPainter p(this);
    VeskBoxDecoration d;
    d.color = fillColor();
    d.border = VeskBorder::all(chrome.terminal ? theme().colors().outlineButtonBorder : theme().colors().border, 1);
    d.radius = chrome.terminal ? chrome.borderRadiusSmall : chrome.borderRadius;
    d.paint(p, QRectF(rect()));
    // Placed here as well: the size is only known once laid out.
    if (QWidget *content = trigger_ ? trigger_ : hintView_) {
        const QSize s = content->sizeHint();
        const int avail = qMax(0, width() - 2 * kPadH - chevronSide() - chevronGap());
        const int h = qMin(s.height(), qMax(0, height() - 2 * kPadV));
        const QRect want(kPadH, (height() - h) / 2, qMin(s.width(), avail), h);
        if (content->geometry() != want) {
            content->setGeometry(want);
            offerWholeText();
        }
    }
    const int chevron = chevronSide();
    VeskSvg::paint(p, QRectF(width() - kPadH - chevron, (height() - chevron) / 2.0, chevron, chevron),
                   open_ ? VeskSvgAsset::chevronUp : VeskSvgAsset::chevronDown, chevronColor());
}

void VeskDropdownBase::mouseReleaseEvent(QMouseEvent *event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) toggle();
}

void VeskDropdownBase::toggle() {
    if (open_) close();
    else open();
}

void VeskDropdownBase::open() {
    if (open_) return;
    const QList<VeskMenuEntity *> items = menuItems();
    auto *menu = new VeskMenu(items);
    // The choices open at least as wide as the button they drop from.
    menu->setLeastWidth(width());
    // Many choices in a low window scroll rather than run past its foot.
    menu->setScrollsWhenShort();
    // The chosen entry is lit when the menu opens from the keyboard.
    if (shown_ && *shown_ < items.size()) menu->setChosenItem(qobject_cast<VeskMenuItem *>(items[*shown_]));
    VeskOverlayHost *overlay = VeskOverlayHost::of(this);
    layer_ = new VeskMenuLayer(overlay, menu, mapToGlobal(QPoint(0, height())), VeskAlignment::topLeft(),
                               mapToGlobal(QPoint(0, 0)).y());
    connect(layer_, &VeskMenuLayer::closed, this, [this] {
        open_ = false;
        update();
        QAccessible::State changed;
        changed.expanded = true;
        changed.collapsed = true;
        VeskAccessible::notifyStateChanged(this, changed);
    });
    open_ = true;
    update();
    QAccessible::State changed;
    changed.expanded = true;
    changed.collapsed = true;
    VeskAccessible::notifyStateChanged(this, changed);
}

void VeskDropdownBase::close() {
    if (layer_) layer_->close();
    open_ = false;
    update();
}
