/*
 * What shows is decided in one place, refresh(), which reads the trouble from the CraveldState and
 * the current page from the stack, then sets the words, the accessible name and the visibility
 * together. It runs once at the end of construction and again whenever either source signals a
 * change. Unless both services are registered there is no CraveldState, and the bar stays hidden.
 */
#include "ui/frame/nav/DaemonTroubleBar.h"

#include "core/interfaces/BackendStateSource.h"
#include "core/providers/binaries/BinaryProvider.h"
#include "core/providers/binaries/CraveldState.h"
#include "core/utils/ServiceLocator.h"
#include "ui/frame/nav/BottomNav.h"
#include "ui/frame/nav/BottomNavViewModel.h"
#include "ui/routing/WaitingForDaemonPage.h"
#include "ui/widgets/core/VeskAccessible.h"
#include "ui/widgets/core/VeskSvgView.h"
#include "ui/widgets/core/VeskText.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QStackedWidget>

DaemonTroubleBar::DaemonTroubleBar(QStackedWidget *pages, QWidget *parent) : VeskWidget(parent), pages_(pages) {
    setObjectName(QStringLiteral("daemonTroubleBar"));
    VeskAccessible::install();
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 8, 12, 8);
    row->setSpacing(8);
    auto *icon = new VeskSvgView(VeskSvgAsset::iconConnectionStatus, QColor::fromRgba(BottomNavViewModel::kRed), false,
                                 QSizeF(24, 20));
    row->addWidget(icon, 0, Qt::AlignVCenter);
    VeskTextOptions wrapped;
    wrapped.maxLines = 3;
    text_ = VeskText::primary12(QString(), wrapped);
    text_->setObjectName(QStringLiteral("daemonTroubleText"));
    row->addWidget(text_, 1, Qt::AlignVCenter);
    setVisible(false);

    if (locator().isRegistered<BinaryProvider>() && locator().isRegistered<BackendStateSource>()) {
        craveld_ = std::make_shared<CraveldState>();
        connect(craveld_.get(), &ChangeNotifier::changed, this, &DaemonTroubleBar::refresh);
    }
    connect(pages_, &QStackedWidget::currentChanged, this, &DaemonTroubleBar::refresh);
    // The signals tell only of later changes, so this call takes in the trouble and the page that
    // already hold.
    refresh();
}

DaemonTroubleBar::~DaemonTroubleBar() {
    if (craveld_) craveld_->dispose();
}

// Asked relative to the parent, so the words count even while the window itself is not on screen.
QString DaemonTroubleBar::text() const { return isVisibleTo(parentWidget()) ? text_->text() : QString(); }

void DaemonTroubleBar::refresh() {
    std::optional<QString> trouble;
    try {
        if (craveld_) trouble = craveld_->trouble();
    } catch (const std::exception &) {
        // No daemon descriptor: nothing to tell.
    }
    // An empty stack gives a null page: no bar is found, the cast yields null too, and a trouble
    // still shows.
    QWidget *page = pages_->currentWidget();
    const auto *bar = page ? page->findChild<BottomNav *>() : nullptr;
    // The bottom bar and the waiting page's centre say it there.
    const bool show = trouble && !(bar && bar->isVisibleTo(page)) && !qobject_cast<WaitingForDaemonPage *>(page);
    const QString text = show ? *trouble : QString();
    // Both are read before the calls below overwrite them. Going from trouble A to B while on
    // screen makes both true, so B is announced; going from none to A leaves wasShown false.
    const bool changed = text != text_->text();
    const bool wasShown = isVisible();
    text_->setText(text);
    // Named before it shows, so the words are in place when the show event tells them.
    VeskAccessible::setName(this, text);
    // Never a window of its own: only once it sits in the window's column.
    if (parentWidget()) setVisible(show);
    // Showing tells it (Qt's show event of an alert, which Orca speaks); new
    // words while it shows are told the same way.
    if (show && changed && wasShown && isVisible()) VeskAccessible::announceChanged(this);
}

void DaemonTroubleBar::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.fillRect(rect(), theme().colors().background);
    // Drawn after the fill, which would otherwise cover this one-pixel line along the top edge.
    p.fillRect(QRect(0, 0, width(), 1), theme().colors().border);
}
