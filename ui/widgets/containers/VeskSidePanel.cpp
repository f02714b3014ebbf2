#include "ui/widgets/containers/VeskSidePanel.h"

#include "ui/widgets/buttons/VeskIconBoxButton.h"
#include "ui/widgets/core/VeskElision.h"
#include "ui/widgets/core/VeskFocusFrame.h"
#include "ui/widgets/core/VeskScrollArea.h"
#include "ui/widgets/core/VeskTabOrder.h"
#include "ui/widgets/core/VeskTextView.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

VeskSidePanel::VeskSidePanel(const QString &title, QWidget *child, std::function<void()> onClose,
                             VeskRowMenuButton::ItemsBuilder itemsBuilder, QWidget *parent)
    : VeskWidget(parent), title_(title), titleView_(nullptr), child_(child), onClose_(std::move(onClose)) {
    setObjectName(QStringLiteral("veskSidePanel"));
    // A panel that replaces another (the next answer, the next block) keeps
    // the first one's opener.
    QWidget *focus = QApplication::focusWidget();
    for (QWidget *w = focus; w; w = w->parentWidget())
        if (auto *panel = qobject_cast<VeskSidePanel *>(w)) {
            focus = panel->opener();
            break;
        }
    opener_ = focus;
    setFixedWidth(kWidth);
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(16, 16, 16, 16);
    col->setSpacing(14);
    auto *header = new QHBoxLayout;
    header->setSpacing(8);
    VeskTextStyle s;
    s.size = 16;
    s.medium = true;
    s.family = VeskTextStyle::Family::look;
    s.role = &VeskColor::text;
    s.maxLines = 1;
    s.ellipsis = true;
    auto *t = new VeskTextView(title, s);
    t->setObjectName(QStringLiteral("sidePanelTitle"));
    titleView_ = t;
    t->setAccessibleRole(QAccessible::Heading);
    // One line beside buttons that grow with the text: a title cut short is
    // read whole in its tooltip.
    t->setToolTip(title);
    VeskElision::markOnPurpose(t);
    header->addWidget(t, 1, Qt::AlignVCenter);
    if (itemsBuilder) {
        auto *menu = new VeskRowMenuButton(std::move(itemsBuilder), true);
        // The page beside the panel may have a menu of its own.
        menu->setMenuName(QStringLiteral("More actions for ") + title);
        header->addWidget(menu, 0, Qt::AlignVCenter);
    }
    auto *close = new VeskIconBoxButton(
        VeskSvgAsset::x, [this] { this->close(); }, QStringLiteral("Close"), 28);
    close->setObjectName(QStringLiteral("sidePanelClose"));
    header->addWidget(close, 0, Qt::AlignVCenter);
    col->addLayout(header);
    auto *scroll = new VeskScrollArea;
    scroll->setObjectName(QStringLiteral("sidePanelScroll"));
    // The content hangs from the top; extra height stays below it.
    auto *holder = new QWidget;
    auto *hl = new QVBoxLayout(holder);
    hl->setContentsMargins(0, 0, 0, 0);
    hl->addWidget(child_);
    hl->addStretch(1);
    scroll->setContent(holder);
    // Details of plain text below the fold would be out of the keyboard's
    // reach: while the content scrolls, the frame round it is a Tab stop
    // whose keys scroll it.
    auto *frame = VeskFocusFrame::scrolling(scroll);
    frame->setAccessibleName(title);
    col->addWidget(frame, 1);
}

void VeskSidePanel::showTitleAsId(const QString &whole) { titleView_->showAsId(whole); }

void VeskSidePanel::setFooter(QWidget *footer) { layout()->addWidget(footer); }

void VeskSidePanel::close() {
    QWidget *focus = QApplication::focusWidget();
    const bool focusInside = focus && isAncestorOf(focus);
    QPointer<QWidget> opener = opener_;
    QPointer<QWidget> page = parentWidget();
    // Back to the opener once the panel is gone; when the opener is gone
    // too, to the page's first control.
    if (focusInside)
        QTimer::singleShot(0, [opener, page] {
            if (opener && opener->isVisible() && opener->isEnabled() && opener->focusPolicy() != Qt::NoFocus) {
                opener->setFocus(Qt::OtherFocusReason);
                return;
            }
            QWidget *now = QApplication::focusWidget();
            if (page && (!now || !now->isVisible() || !page->isAncestorOf(now))) veskFocusFirstIn(page);
        });
    // The page may delete the panel in onClose: nothing of `this` after it.
    if (auto onClose = onClose_) onClose();
}

void VeskSidePanel::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    VeskWidget::keyPressEvent(event);
}

void VeskSidePanel::paintEvent(QPaintEvent *) {
    QPainter p(this);
    theme().chrome().panelDecoration(theme().colors()).paint(p, QRectF(rect()));
}
